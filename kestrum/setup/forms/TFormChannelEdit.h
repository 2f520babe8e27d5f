#pragma once
// The edit-channel dialog: changes the set-up of one channel or a run of adjacent channels in its own working
// copy of the channel table (Range page: logging, hardware range, engineering-unit range, meter group; Alarm
// page: alarm type and levels), and on OK hands the copy to the logger model, which sends the channels
// marked changed.

#include "kestrum/link/channelmodel.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class QWidget;

namespace platform::ui {
class GrayedCheckBox;
}

class TFormChannelEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormChannelEdit(QWidget* parent = nullptr);
    ~TFormChannelEdit() override;

    // Refreshes the working copy from the logger model and points the model's senders at it.
    void CopyFromModel();
    // Opens the dialog for the selection fields; a dialog already shown keeps the edits of its copy.
    void OpenForSelection();
    // Fills every control from the working copy.
    void ShowSelection();
    // The channel setup window's Log command: with allLogged the selected channels are switched off, else the
    // unlogged ones are switched on at their lowest hardware range; the change is sent at once.
    void ToggleLog(bool allLogged);
    // The channel setup window's Paste command: the selected channels take the copied channel's range and
    // alarm settings, are switched on and are sent.
    void PasteChannel();
    // Records first..last (inclusive) of the copy that are logged.
    int CountLogged(int first, int last) const;

    // Range page.
    void FillRangeList();
    void DisableChannelControls();
    void ShowEUPanel();
    void ShowRangePanel();
    // Fills the EU boxes from the first selected record and gives every selected record that EU range. Leaves
    // Updating set: the caller clears it.
    void ShowEURange();
    void ClearEUEdits();
    void ValidateEURange();
    void ShowEUSample();
    void StoreEURange();
    void EURangeEdited();

    // Alarm page.
    // A level pair whose set flag is clear takes the unset level.
    void MarkUnsetLevels(int index);
    // Clears one record's alarm levels, set flags and delay, empties the alarm controls and marks its alarm
    // part changed.
    void ResetAlarms(int index);
    // Every alarm control unchecked, emptied and disabled; the records stay as they are.
    void DisableAlarms();
    void DisableHighStart();
    void DisableHighStop();
    void DisableLowStart();
    void DisableLowStop();
    // What the page offers for the logger's alarm type: the level check boxes enabled, and which boxes and
    // pickers are in use.
    void SetAlarmControlsForType();
    // The alarm part of showing a logged selection: with oneRange, the logger's alarm type and a range that
    // carries alarms, the check boxes and controls from the records; otherwise DisableAlarms.
    void ShowAlarmSelection(bool oneRange);
    // The boxes and pickers in use filled, and enabled or disabled by their check boxes.
    void ShowAlarms();
    // Show a level, or enable it (with its default when the first record has none, then for every selected
    // record); the Disable operations are above.
    void ShowHighStart();
    void ShowHighStop();
    void ShowLowStart();
    void ShowLowStop();
    void EnableHighStart();
    void EnableHighStop();
    void EnableLowStart();
    void EnableLowStop();
    // A stop level one reading step inside its start level.
    void DefaultHighStop(int index);
    void DefaultLowStop(int index);
    void ShowDelay();
    void EnableDelay();
    void DisableDelay();
    void ShowLogPeriod();
    void EnableLogPeriod();
    // The order rules of the first record's levels; AlarmOrderPending stays set, with a message and the focus in
    // the offending box, when one is broken.
    void CheckAlarmOrder();
    // The alarm-entry check: the box's text as a number, accepted when it lies within the channel's minimum to
    // maximum (of its hardware range with useHardwareRange). A text that is no number is reported here with the
    // error icon and the focus goes back into the box; the value is then meaningless.
    struct AlarmEntry {
        double value = 0;
        bool accepted = false;
    };
    static AlarmEntry ParseAlarmEntry(QLineEdit* control, bool useHardwareRange, channelmodel record);

    // Handlers.
    void EditChannelChange();
    void CheckLogClick();
    void ComboBoxMeterGroupChange();
    void ComboHWRangeChange();
    void CheckEURangeClick();
    void EditEUChange(QLineEdit* box);
    void EditUnitsChange();
    void EditDPChange();
    void EditUnitsClick();
    void EditNumberExit(QLineEdit* box);
    bool EditDPExit(); // false when the entry was refused: more decimals than a range holds, or fewer than 0
    void ButtonEUHelperClick();
    void ButtonOKClick();
    void ButtonCancelClick();
    void ButtonHelpClick();
    void ComboBoxAlarmTypeChange();
    void CheckHighClick();
    void CheckLowClick();
    void CheckDelayClick();
    bool EditAlarmEntryExit(QLineEdit* box); // false when the entry was refused
    void PanelAlarmExit();
    void DateTimePickerDelayExit();
    void DateTimePickerLogPeriodExit();

    QTabWidget* PageChannelEdit = nullptr;
    QWidget* TabSheetRange = nullptr;
    QWidget* TabSheetAlarm = nullptr;
    QLabel* LabelRangeChannel = nullptr;
    QLabel* LabelAlarmChannel = nullptr;
    QLineEdit* EditChannel = nullptr;
    QSpinBox* UpDownChannel = nullptr;
    platform::ui::GrayedCheckBox* CheckLog = nullptr;
    QLabel* LabelHWRange = nullptr;
    QComboBox* ComboHWRange = nullptr;
    platform::ui::GrayedCheckBox* CheckEURange = nullptr;
    QLabel* LabelMeterGroup = nullptr;
    QComboBox* ComboBoxMeterGroup = nullptr;

    QWidget* PanelEU = nullptr;
    QLabel* LabelMax = nullptr;
    QLineEdit* EditMax = nullptr;
    QLabel* LabelMin = nullptr;
    QLineEdit* EditMin = nullptr;
    QLabel* LabelUnits = nullptr;
    QLineEdit* EditUnits = nullptr;
    QLabel* LabelDP = nullptr;
    QLineEdit* EditDP = nullptr;
    QSpinBox* UpDownDP = nullptr;
    QLabel* LabelSample = nullptr;
    QLineEdit* EditSample = nullptr;
    QPushButton* ButtonEUHelper = nullptr;

    QLabel* LabelAlarmType = nullptr;
    QComboBox* ComboBoxAlarmType = nullptr;
    QWidget* PanelHeadings = nullptr;
    QLabel* LabelTable = nullptr;
    QLabel* LabelStart = nullptr;
    QLabel* LabelStop = nullptr;
    QWidget* PanelAlarm = nullptr;
    platform::ui::GrayedCheckBox* CheckHigh = nullptr;
    QLineEdit* EditHiStart = nullptr;
    QLineEdit* EditHiStop = nullptr;
    platform::ui::GrayedCheckBox* CheckLow = nullptr;
    QLineEdit* EditLoStart = nullptr;
    QLineEdit* EditLoStop = nullptr;
    platform::ui::GrayedCheckBox* CheckDelay = nullptr;
    QTimeEdit* DateTimePickerDelay = nullptr;
    QLabel* LabelAlarmUnits = nullptr;
    QWidget* PanelLogPeriod = nullptr;
    QLabel* LabelLogPeriod = nullptr;
    QTimeEdit* DateTimePickerLogPeriod = nullptr;

    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonHelp = nullptr;

    // The EU maximum and minimum entries are illegal; OK is disabled while set.
    bool EURangeInvalid = false;
    // The focus left the alarm panel and the order of the levels has not yet been found right.
    bool AlarmOrderPending = false;
    // The level box whose entry check ran last: its order rules are tried first.
    QLineEdit* LastLevelBox = nullptr;
    // The controls are being filled; the change handlers do nothing while set.
    bool Updating = true;

    // The channel setup grid's selection: channel indexes and numbers, and the hardware ranges every selected
    // channel supports (SelMinHdwRange above SelMaxHdwRange when they share none).
    int FirstIndex = 0;
    int LastIndex = 0;
    int FirstChannel = 0;
    int LastChannel = 0;
    uint8_t SelMinHdwRange = 0;
    uint8_t SelMaxHdwRange = 0;

    // No record of the copy is logged; OK is disabled while set.
    bool NoChannelLogged = false;

    // The channel table as edited: Log, UsingEU and Range say how each channel is to be set up; Changed and
    // AlarmChanged mark what must be sent.
    std::array<channelmodel, MaxChannels> WorkingCopy;
    // The channel taken by Copy or Cut; Range 0 until then.
    channelmodel CopiedChannel;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    QWidget* createRangePage();
    QWidget* createAlarmPage();
    void connectHandlers();
    void setGrayedAllowed(bool allowed);
    // The first selected record's flag, grayed (or unchecked) when a later selected record differs.
    void showSelectionFlag(platform::ui::GrayedCheckBox* box, uint8_t channelmodel::*flag);
    bool selectionOnOneRange() const;
    void enableEUControls(bool enabled);
    void disableLevel(QLineEdit* box, int32_t channelmodel::*level, uint8_t channelmodel::*setFlag);
    // The whole number in the box; an entry that is none is reported as the application reports errors.
    bool wholeNumber(const QLineEdit* box, int& number) const;
    void setEUUnits(channelmodel& record, const QString& units) const;
    QString alarmUnitsOf(const channelmodel& record) const;
    void connectAlarmHandlers();
    QString levelText(int32_t raw);
    int32_t& levelOf(const QLineEdit* box, channelmodel& record) const;
    void showLevel(QLineEdit* box, int32_t channelmodel::*level);
    void enableLevel(QLineEdit* box, int32_t channelmodel::*level, uint8_t channelmodel::*setFlag,
                     const std::function<void(int index)>& setDefault);
    void enableTime(QTimeEdit* picker, double channelmodel::*time);
    void showDelayFlag();
    void levelCheckClick(platform::ui::GrayedCheckBox* box, uint8_t channelmodel::*setFlag);
    void storeSelectionTime(QTimeEdit* picker, double channelmodel::*time);
};

extern TFormChannelEdit* FormChannelEdit;
