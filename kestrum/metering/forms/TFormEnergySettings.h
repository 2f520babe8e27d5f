#pragma once
// The energy logger's settings: its clock, the start of logging (directly or as a delay from now), the log
// and sample intervals, the log and memory modes and the logger's name, sent as one batch on OK. The memory a
// run needs follows from the meters' selected parameters.

#include "platform/DayTime.h"

#include <QDialog>
#include <array>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace platform::ui {
class RadioGroup;
class SpinEdit;
} // namespace platform::ui

class TFormEnergySettings : public QDialog {
    Q_OBJECT
public:
    enum DurationUnit { Seconds, Minutes, Hours, Days, Weeks, Months, Years };
    struct Duration {
        int value = 0;
        DurationUnit unit = Seconds;
    };

    explicit TFormEnergySettings(QWidget* parent = nullptr);

    void FormShow();
    void RadioMemModeClick();
    void RadioLogModeClick();
    void ButtonAutoSetClick();
    void ButtonMinimumClick();
    void ButtonResetDelayClick();
    void ButtonOKClick();
    void ButtonHelpClick();
    void ShowDuration();
    // The duration a length of logging reads as; nothing for a length below one second.
    static std::optional<Duration> DurationOf(platform::DayTime length);

    bool AutoSetPending = false;
    bool ClockChanged = false;
    platform::DayTime ShownLogInt = 0;

    QTabWidget* PageMarlot;
    QTimeEdit* DateTimePickerRealTime;
    QDateEdit* DateTimePickerRealDate;
    QTimeEdit* DateTimePickerStartTime;
    QDateEdit* DateTimePickerStartDate;
    QTimeEdit* DateTimePickerStopTime;
    QDateEdit* DateTimePickerStopDate;
    QLabel* LabelStopTime;
    QLabel* LabelStopDate;
    QLabel* LabelDuration;
    platform::ui::SpinEdit* CSpinEditDuration;
    QComboBox* ComboBoxDuration;
    QPushButton* ButtonAutoSet;
    QGroupBox* GroupDelayGen;
    platform::ui::SpinEdit* CSpinEditDays;
    platform::ui::SpinEdit* CSpinEditHours;
    platform::ui::SpinEdit* CSpinEditMins;
    QPushButton* ButtonResetDelay;
    QLineEdit* EditLogInt;
    QLineEdit* EditScanInt;
    QPushButton* ButtonMinimum;
    platform::ui::RadioGroup* RadioLogMode;
    platform::ui::RadioGroup* RadioMemMode;
    QLineEdit* EditName;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CreateTimeDatePage();
    QWidget* CreateModeIntPage();
    void SetHelpContexts();
    void ShowLogInterval();
    platform::DayTime StartTime() const;
    void SetStart(platform::DayTime start);
    void SetStop(platform::DayTime stop);
    void SetClock(platform::DayTime now);
    std::optional<platform::DayTime> ReadInterval(const QLineEdit* box) const;
    std::optional<platform::DayTime> LogIntervalForDivision() const;
    std::optional<platform::DayTime> StopTimeFor(int memory) const;
    std::optional<int> MemoryForStopTime() const;
    std::optional<int> MemoryForDuration() const;
    void ConversionError(const QString& text) const;

    std::array<int, 3> delays_{}; // the start delay of the last OK: days, hours, minutes
};

extern TFormEnergySettings* FormEnergySettings;
