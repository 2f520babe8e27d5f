#pragma once
// The logger settings window: clock and delayed start, log and sample intervals, log mode, external trigger,
// memory size and mode, sensor switch-on time, the logger's buttons and, for the two special logger kinds, the
// daily scan window or the four coefficients. One instance kept for the run, so control states carry over
// between showings except where showing resets them. OK checks the entries and sends them in one batch
// (TFormMlSettingsUpload.cpp); the report of what the logger adjusted follows at the end of that pass.

#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
namespace platform::ui {
class RadioGroup;
class SpinEdit;
} // namespace platform::ui

class TFormMlSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormMlSettings(QWidget* parent = nullptr);

    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonHelpClick();
    void ButtonAutoSetClick();
    void ButtonResetDelayClick();
    void ButtonMinimumClick();
    void ButtonMaximumClick();
    void ButtonCalculateClick();
    void CheckExtTrigClick();
    void RadioTrigRunsClick(); // Trigger Runs and both alarm triggers
    void RadioMemModeClick();
    void RadioLogModeClick();
    void CheckBoxFastIntervalClick();
    void RealTimeChange();
    void AutoSetChange();
    void ShowLogInterval();
    void SetLogIntervalMask(int fastDigits);

    // Pages.
    QTabWidget* PageMarlot;
    QWidget* TabTimeDate;
    QWidget* TabModeInt;
    QWidget* TabMemory;
    QWidget* TabAdvanced;
    QWidget* TabSpecial;

    // Time and Date.
    QTimeEdit* DateTimePickerRealTime;
    QDateEdit* DateTimePickerRealDate;
    QTimeEdit* DateTimePickerStartTime;
    QDateEdit* DateTimePickerStartDate;
    QGroupBox* GroupDelayGen;
    platform::ui::SpinEdit* CSpinEditDays;
    platform::ui::SpinEdit* CSpinEditHours;
    platform::ui::SpinEdit* CSpinEditMins;
    QPushButton* ButtonResetDelay;
    platform::ui::RadioGroup* RadioRounding;
    QPushButton* ButtonAutoSet;

    // Intervals.
    QLineEdit* EditLogInt;
    QLineEdit* EditScanInt;
    QPushButton* ButtonMinimum;
    QCheckBox* CheckBoxFastInterval;
    platform::ui::RadioGroup* RadioLogMode;
    QCheckBox* CheckExtTrig;
    QWidget* PanelTrigger;
    QRadioButton* RadioTrigRecords;
    QRadioButton* RadioTrigRuns;
    QRadioButton* RadioAlarmRecords;
    QRadioButton* RadioAlarmRuns;

    // Memory.
    platform::ui::SpinEdit* CSpinEditMemSize;
    QLabel* MaxMem;
    QPushButton* ButtonMaximum;
    platform::ui::RadioGroup* RadioMemMode;
    platform::ui::RadioGroup* RadioMemType;
    QGroupBox* GroupBoxMemCalc;
    platform::ui::SpinEdit* CSpinEditDuration;
    QComboBox* ComboBoxDuration;
    QPushButton* ButtonCalculate;

    // Advanced.
    platform::ui::SpinEdit* CSpinEditSensorTime;
    QCheckBox* CheckBoxButtons;

    // Special loggers.
    QWidget* PanelDellacort;
    QLineEdit* MaskEditStart;
    QLineEdit* MaskEditStop;
    QWidget* PanelBrenlow;
    QLineEdit* EditCoeffA;
    QLineEdit* EditCoeffB;
    QLineEdit* EditCoeffC;
    QLineEdit* EditCoeffD;

    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    double LogIntValue = 0;      // the log interval being edited, a fraction of a day
    bool AutoSetPending = false; // Auto Set was pressed and nothing has changed the start since
    bool ClockChanged = false;   // the logger's clock is to be set
    std::array<int, 3> DelayTags{}; // the delay generator's days, hours and minutes as kept at the last OK

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building (TFormMlSettings.cpp).
    void CreateControls();
    QWidget* CreateTimeDatePage();
    QWidget* CreateIntervalsPage();
    QWidget* CreateMemoryPage();
    QWidget* CreateAdvancedPage();
    QWidget* CreateSpecialPage();
    void ConnectHandlers();
    void FormCreate();
    void SetHelpContexts();

    // Showing.
    void FormShow();
    void EnableByLogStatus();
    void ShowExternalTrigger();
    void ShowPickers();
    void ShowSpecialTab();
    void SetLockedGroupEnabled(bool enabled);
    void SetAlarmTriggersEnabled();
    bool FastMode() const;
    std::array<platform::ui::SpinEdit*, 3> DelaySpinEdits() const;

    // OK (TFormMlSettingsUpload.cpp).
    struct Entries;
    struct SpecialEntries;
    bool CheckSampleInterval();
    std::optional<Entries> ReadEntries();
    std::optional<SpecialEntries> ReadSpecialEntries();
    void QueueSettings(const Entries& entries);
    QByteArray StatusRecord() const;
    void QueueChannelRefresh();
    void ApplySpecialEntries(const SpecialEntries& special);
};

extern TFormMlSettings* FormMlSettings;

// Reading an entry as a time, a number: false after the information beep and the conversion error's text.
bool ReadTimeEntry(const QString& text, double& value);
bool ReadNumberEntry(const QString& text, double& value);
