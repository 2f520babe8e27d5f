#pragma once
// The event editor: one event's name, action, schedule and options. It edits its controls and a working copy
// of the schedule; only OK stores them into the table, rebuilds the event's row and saves the settings file.
// The minute engine may delete events while it is open: the editor follows its event to the slot it moves
// to, and stores a new event into the first free slot. An event that ran and left the list while it was open
// is stored again only with a new schedule, and never as due again.

#include "tollin/engine/EventTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

namespace platform::ui {
class RadioGroup;
class SpinEdit;
} // namespace platform::ui

namespace tollin {

class TFormEdit : public QDialog {
    Q_OBJECT
public:
    TFormEdit(EventTable& table, EventTableListener& rows, QWidget* parent);

    void setKestrumFile(const QString& file) { kestrumFile_ = file; }

    void EditEvent(int slot);          // fills the controls from the slot and opens the dialog
    // An event was deleted while the dialog is open; ranAt is when it ran, 0 when it did not.
    void EventDeleted(int deletedSlot, double ranAt);
    int editedSlot() const { return slot_; }

    QLineEdit* EditName;
    QCheckBox* CheckBoxEnabled;
    platform::ui::RadioGroup* RadioGroupAction;
    platform::ui::RadioGroup* RadioGroupFrequency;
    QGroupBox* GroupBoxScheduled;
    QLabel* LabelTime;
    QTimeEdit* TimePicker;
    QLabel* LabelMins;
    platform::ui::SpinEdit* CSpinEditMins;
    QLabel* LabelDate;
    QDateEdit* DatePicker;
    QLabel* LabelDay;
    platform::ui::SpinEdit* CSpinEditDay;
    QLabel* LabelMonth;
    QComboBox* ComboBoxMonth;
    QList<QCheckBox*> CheckBoxDays; // Sunday (tag 1) to Saturday (tag 7)

    QGroupBox* GroupBoxReminder;
    QPlainTextEdit* MemoMessage;
    QCheckBox* CheckBoxAlarm;
    QCheckBox* CheckBoxWAV;
    QLineEdit* EditWAVFile;
    QPushButton* ButtonChooseWAV;
    QCheckBox* CheckBoxRepeat;

    QGroupBox* GroupBoxProgram;
    QLineEdit* EditCommandLine;
    QPushButton* ButtonBrowseProgram;
    QLineEdit* EditStartupFolder;
    QPushButton* ButtonBrowseFolder;
    QCheckBox* CheckBoxMinimized;

    QGroupBox* GroupBoxKestrum;
    QCheckBox* CheckBoxDloadAll;
    QCheckBox* CheckBoxClearRestart;
    QCheckBox* CheckBoxUpdateTime;
    QRadioButton* RadioButtonModem;
    QLineEdit* EditPhoneNumber;
    QPushButton* ButtonPhoneList;
    QRadioButton* RadioButtonDirect;
    QCheckBox* CheckBoxNetwork;
    QLineEdit* EditNetworkNumber;
    QCheckBox* CheckBoxKestrumMinimized;
    QCheckBox* CheckBoxSendSetup;
    QLineEdit* EditSetupFile;
    QPushButton* ButtonBrowseSetup;
    QPushButton* ButtonConvert;

    QLabel* LabelEventGone; // shown once the edited event has left the list
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

    // The working copy of the schedule.
    std::uint16_t Minute = 0, Hour = 0, DayOfMonth = 1, Month = 1, Year = 2000;
    std::uint32_t DayFlags = 0;

    void FormShow();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonHelpClick();
    void RadioGroupActionClick();
    void RadioGroupFrequencyClick();
    void TimePickerChange();
    void DatePickerChange();
    void CSpinEditMinsChange();
    void CSpinEditDayChange();
    void ComboBoxMonthChange();
    void CheckBoxDayClick(int tag);
    void CheckBoxAlarmClick();
    void CheckBoxClearRestartClick();
    void EditPhoneNumberChange();
    void EditNetworkNumberChange();
    void EditNetworkNumberExit();
    void EditSetupChange();
    void EditWAVFileChange();
    void ButtonBrowseProgramClick();
    void ButtonBrowseFolderClick();
    void ButtonChooseWAVClick();
    void ButtonConvertClick();

    void ShowFrequency(int frequency);
    void LimitDaysInMonth(int month);
    void SelectDay(int weekday);
    QString BrowseForFolder(const QString& title, const QString& initialFolder);

private:
    void createScheduleControls(QWidget* parent);
    QGroupBox* createReminderBox();
    QGroupBox* createProgramBox();
    QGroupBox* createKestrumBox();
    void connectHandlers();
    void setHelpContexts();
    void SelectDays(std::uint32_t flags);
    void EnableDays(bool enabled);
    void setDayLimit(int maximum);
    kestrum_opts_t kestrumOptions() const;
    bool takeProgramOptions(program_opts_t& options);
    void refuse(const QString& text, QWidget* focus);
    double lastRunKept(const tollin::event& stored) const;

    EventTable& table_;
    EventTableListener& rows_;
    QString kestrumFile_;
    int slot_ = 0;
    bool storesNew_ = false;
    bool eventGone_ = false; // the engine deleted the edited event: a Once event whose time came
    double goneRanAt_ = 0;
    tollin::event editing_; // the event as it was opened, for the options of the other actions
    bool Updating = false;
};

} // namespace tollin
