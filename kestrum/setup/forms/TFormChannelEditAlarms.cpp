// The edit-channel dialog's Alarm page: levels, delay and log period by the logger's alarm type, the order
// rules between the levels, and the entry check shared with the alarm-program editor.

#include "TFormChannelEdit.h"

#include "AlarmTimePicker.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "platform/FloatText.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/GrayedCheckBox.h"
#include "platform/ui/SoundSink.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <algorithm>
#include <vector>

using platform::ui::GrayedCheckBox;

TFormChannelEdit::AlarmEntry TFormChannelEdit::ParseAlarmEntry(QLineEdit* control, bool useHardwareRange,
                                                                channelmodel record)
{
    AlarmEntry entry;
    const QString text = control->text();
    if (!platform::tryStrToFloat(text, entry.value)) {
        platform::ui::beep();
        MsgBox->Show(QStringLiteral("'%1' is not a valid floating point value").arg(text), MsgBoxStyle::MB_ICONERROR);
        control->setFocus();
        return entry;
    }
    const double max = MarlotModel->ChannelMaxValue(record, useHardwareRange);
    const double min = MarlotModel->ChannelMinValue(record, useHardwareRange);
    entry.accepted = min <= entry.value && entry.value <= max;
    return entry;
}

namespace {

constexpr int TextAlarmOutsideRange = 57;

// Whether a level box, check box or picker of the Alarm page serves the logger's alarm type.
const char* const InUseProperty = "alarmInUse";

void setInUse(QWidget* control, bool inUse) { control->setProperty(InUseProperty, inUse); }
bool inUse(const QWidget* control) { return control->property(InUseProperty).toBool(); }

const RangeInfoStruct& rangeOf(const channelmodel& record)
{
    static const RangeInfoStruct none;
    return record.Range < RangeCount ? MarlotModel->Ranges[record.Range] : none;
}

// The raw reading at the top of a record's scale, and the raw readings per last shown digit (1 when the span
// is 0 and no step is defined).
int32_t fullScale(const channelmodel& record) { return record.UsingEU ? record.EUMaxVal : rangeOf(record).MaxVal; }

int32_t step(const channelmodel& record)
{
    const int32_t span = record.UsingEU ? record.EUSpan : rangeOf(record).Span;
    return span > 0 ? std::max(1, fullScale(record) / span) : 1;
}

} // namespace

QString TFormChannelEdit::levelText(int32_t raw)
{
    return MarlotModel->ReadingToText(WorkingCopy[size_t(FirstIndex)], uint16_t(raw), false);
}

void TFormChannelEdit::SetAlarmControlsForType()
{
    const int type = MarlotModel->AlarmType;
    const bool levels = type >= 1 && type <= 3;
    CheckHigh->setEnabled(levels);
    CheckLow->setEnabled(levels);
    setInUse(EditHiStart, levels);
    setInUse(EditLoStart, levels);
    setInUse(EditHiStop, type == 1);
    setInUse(EditLoStop, type == 1);
    setInUse(CheckDelay, type == 3);
    setInUse(DateTimePickerDelay, type == 3);
    setInUse(DateTimePickerLogPeriod, type == 6);
    LabelStart->setEnabled(levels);
    LabelStop->setEnabled(type == 1);
}

// The alarm part of showing a selection: for a logged selection on one range whose channels carry alarms,
// the boxes and pickers of the logger's alarm type from the records; otherwise none.
void TFormChannelEdit::ShowAlarmSelection(bool oneRange)
{
    const channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    const uint8_t rangeType = rangeOf(first).Type;
    if (!oneRange || MarlotModel->AlarmType == 0 || (rangeType >= 60 && rangeType <= 70)) {
        DisableAlarms();
        return;
    }
    SetAlarmControlsForType();
    if (CheckHigh->isEnabled())
        showSelectionFlag(CheckHigh, &channelmodel::HighSet);
    if (CheckLow->isEnabled())
        showSelectionFlag(CheckLow, &channelmodel::LowSet);
    const bool levelSet = CheckHigh->checkState() == Qt::Checked || CheckLow->checkState() == Qt::Checked;
    if (levelSet && inUse(CheckDelay)) {
        CheckDelay->setEnabled(true);
    } else {
        DisableDelay();
        CheckDelay->setChecked(false);
        CheckDelay->setEnabled(false);
    }
    if (CheckDelay->isEnabled())
        showDelayFlag();
    ShowAlarms();
}

// Checked when the first record has a delay, grayed when a later selected record disagrees.
void TFormChannelEdit::showDelayFlag()
{
    const bool first = WorkingCopy[size_t(FirstIndex)].AlarmDelay > 0;
    Qt::CheckState state = first ? Qt::Checked : Qt::Unchecked;
    for (int index = FirstIndex + 1; index <= LastIndex; ++index) {
        if ((WorkingCopy[size_t(index)].AlarmDelay > 0) != first) {
            state = Qt::PartiallyChecked;
            break;
        }
    }
    CheckDelay->showState(state);
    if (!CheckDelay->isGrayed())
        CheckDelay->setAllowGrayed(false);
}

void TFormChannelEdit::ShowAlarms()
{
    const struct {
        QLineEdit* box;
        GrayedCheckBox* check;
        void (TFormChannelEdit::*show)();
        void (TFormChannelEdit::*enable)();
        void (TFormChannelEdit::*disable)();
    } levels[] = {
        {EditHiStart, CheckHigh, &TFormChannelEdit::ShowHighStart, &TFormChannelEdit::EnableHighStart, &TFormChannelEdit::DisableHighStart},
        {EditHiStop, CheckHigh, &TFormChannelEdit::ShowHighStop, &TFormChannelEdit::EnableHighStop, &TFormChannelEdit::DisableHighStop},
        {EditLoStart, CheckLow, &TFormChannelEdit::ShowLowStart, &TFormChannelEdit::EnableLowStart, &TFormChannelEdit::DisableLowStart},
        {EditLoStop, CheckLow, &TFormChannelEdit::ShowLowStop, &TFormChannelEdit::EnableLowStop, &TFormChannelEdit::DisableLowStop},
    };
    for (const auto& level : levels) {
        if (!inUse(level.box)) {
            level.box->clear();
            level.box->setEnabled(false);
            continue;
        }
        (this->*level.show)();
        if (level.check->checkState() == Qt::Unchecked)
            (this->*level.disable)();
        else if (level.check->checkState() == Qt::Checked)
            (this->*level.enable)();
    }
    if (inUse(DateTimePickerDelay)) {
        ShowDelay();
        if (CheckDelay->checkState() == Qt::Unchecked)
            DisableDelay();
        else if (CheckDelay->checkState() == Qt::Checked)
            EnableDelay();
    } else {
        DateTimePickerDelay->setTime(QTime(0, 0));
        DateTimePickerDelay->setEnabled(false);
    }
    if (inUse(DateTimePickerLogPeriod)) {
        ShowLogPeriod();
        EnableLogPeriod();
    } else {
        DateTimePickerLogPeriod->setTime(QTime(0, 0));
        DateTimePickerLogPeriod->setEnabled(false);
    }
}

void TFormChannelEdit::showLevel(QLineEdit* box, int32_t channelmodel::*level)
{
    const int32_t raw = WorkingCopy[size_t(FirstIndex)].*level;
    box->setText(raw == MarlotModel->AlarmUnsetValue() ? QString() : levelText(raw));
}

void TFormChannelEdit::ShowHighStart() { showLevel(EditHiStart, &channelmodel::HighStart); }
void TFormChannelEdit::ShowHighStop() { showLevel(EditHiStop, &channelmodel::HighStop); }
void TFormChannelEdit::ShowLowStart() { showLevel(EditLoStart, &channelmodel::LowStart); }
void TFormChannelEdit::ShowLowStop() { showLevel(EditLoStop, &channelmodel::LowStop); }

// Enabling a level gives the first record a default for a level it has not set; every selected record then
// takes the first record's level and has its pair set.
void TFormChannelEdit::enableLevel(QLineEdit* box, int32_t channelmodel::*level, uint8_t channelmodel::*setFlag,
                                   const std::function<void(int index)>& setDefault)
{
    box->setEnabled(true);
    channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    if (first.*level == MarlotModel->AlarmUnsetValue())
        setDefault(FirstIndex);
    first.*setFlag = 1;
    for (int index = FirstIndex + 1; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.*level = first.*level;
        c.*setFlag = 1;
        c.AlarmChanged = 1;
    }
    box->setText(levelText(first.*level));
}

void TFormChannelEdit::EnableHighStart()
{
    enableLevel(EditHiStart, &channelmodel::HighStart, &channelmodel::HighSet, [this](int index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.HighStart = fullScale(c);
        c.AlarmChanged = 1;
    });
}

void TFormChannelEdit::EnableHighStop()
{
    enableLevel(EditHiStop, &channelmodel::HighStop, &channelmodel::HighSet, [this](int index) { DefaultHighStop(index); });
}

void TFormChannelEdit::EnableLowStart()
{
    enableLevel(EditLoStart, &channelmodel::LowStart, &channelmodel::LowSet, [this](int index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.LowStart = 0; // the bottom of the scale
        c.AlarmChanged = 1;
    });
}

void TFormChannelEdit::EnableLowStop()
{
    enableLevel(EditLoStop, &channelmodel::LowStop, &channelmodel::LowSet, [this](int index) { DefaultLowStop(index); });
}

// The stop levels default to one reading step inside the alarm: below the high start, above the low start.
void TFormChannelEdit::DefaultHighStop(int index)
{
    channelmodel& c = WorkingCopy[size_t(index)];
    c.HighStop = c.HighStart - step(c);
    c.AlarmChanged = 1;
}

void TFormChannelEdit::DefaultLowStop(int index)
{
    channelmodel& c = WorkingCopy[size_t(index)];
    c.LowStop = c.LowStart + step(c);
    c.AlarmChanged = 1;
}

void TFormChannelEdit::ShowDelay()
{
    const double delay = WorkingCopy[size_t(FirstIndex)].AlarmDelay;
    showAlarmTime(DateTimePickerDelay, delay != 0 ? delay : MarlotModel->EffectiveInterval());
}

// A selection's time (delay or log period) enabled: the first record's, or the logger's interval when it has
// none, for every selected record.
void TFormChannelEdit::enableTime(QTimeEdit* picker, double channelmodel::*time)
{
    picker->setEnabled(true);
    channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    if (first.*time == 0) {
        first.*time = MarlotModel->EffectiveInterval();
        first.AlarmChanged = 1;
    }
    for (int index = FirstIndex + 1; index <= LastIndex; ++index) {
        WorkingCopy[size_t(index)].*time = first.*time;
        WorkingCopy[size_t(index)].AlarmChanged = 1;
    }
    showAlarmTime(picker, first.*time);
}

void TFormChannelEdit::EnableDelay() { enableTime(DateTimePickerDelay, &channelmodel::AlarmDelay); }

void TFormChannelEdit::DisableDelay()
{
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        WorkingCopy[size_t(index)].AlarmChanged = 1;
        WorkingCopy[size_t(index)].AlarmDelay = 0;
    }
    showAlarmTime(DateTimePickerDelay, 0);
    DateTimePickerDelay->setEnabled(false);
}

void TFormChannelEdit::ShowLogPeriod()
{
    const double period = WorkingCopy[size_t(FirstIndex)].LogPeriod;
    showAlarmTime(DateTimePickerLogPeriod, period != 0 ? period : MarlotModel->EffectiveInterval());
}

void TFormChannelEdit::EnableLogPeriod() { enableTime(DateTimePickerLogPeriod, &channelmodel::LogPeriod); }

// Without hardware alarms the user chooses the alarm type, which the logger model takes at once. Levels not
// set take the new type's unset code; moving to start and stop levels gives each set pair its stop level.
void TFormChannelEdit::ComboBoxAlarmTypeChange()
{
    const int oldType = MarlotModel->AlarmType;
    const int newType = ComboBoxAlarmType->currentIndex();
    MarlotModel->AlarmType = uint8_t(newType);
    for (int index = 0; index + 1 < MarlotModel->NoChannels && index < MaxChannels; ++index) {
        MarkUnsetLevels(index);
        if (newType == 1 && oldType != 1) {
            if (WorkingCopy[size_t(index)].HighSet)
                DefaultHighStop(index);
            if (WorkingCopy[size_t(index)].LowSet)
                DefaultLowStop(index);
        }
    }
    SetAlarmControlsForType();
    ShowSelection();
}

void TFormChannelEdit::levelCheckClick(GrayedCheckBox* box, uint8_t channelmodel::*setFlag)
{
    if (Updating)
        return;
    box->setAllowGrayed(false);
    const bool checked = box->checkState() == Qt::Checked;
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        WorkingCopy[size_t(index)].AlarmChanged = 1;
        WorkingCopy[size_t(index)].*setFlag = checked;
    }
    ShowSelection();
}

void TFormChannelEdit::CheckHighClick() { levelCheckClick(CheckHigh, &channelmodel::HighSet); }
void TFormChannelEdit::CheckLowClick() { levelCheckClick(CheckLow, &channelmodel::LowSet); }

void TFormChannelEdit::CheckDelayClick()
{
    if (Updating)
        return;
    CheckDelay->setAllowGrayed(false);
    const double delay = CheckDelay->checkState() == Qt::Checked ? MarlotModel->EffectiveInterval() : 0;
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        WorkingCopy[size_t(index)].AlarmChanged = 1;
        WorkingCopy[size_t(index)].AlarmDelay = delay;
    }
    ShowSelection();
}

// A level is stored in the first record as the raw reading nearest to the entry, which the box then shows;
// the other selected records take it when the focus leaves the panel.
bool TFormChannelEdit::EditAlarmEntryExit(QLineEdit* box)
{
    LastLevelBox = box;
    channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    const AlarmEntry entry = ParseAlarmEntry(box, false, first);
    if (!entry.accepted) {
        MsgBox->Show(langText(TextAlarmOutsideRange), MsgBoxStyle::MB_ICONINFORMATION);
        box->setFocus();
        return false;
    }
    const uint16_t raw = uint16_t(MarlotModel->ValueToRaw(first, float(entry.value), false));
    box->setText(levelText(raw));
    levelOf(box, first) = raw;
    return true;
}

int32_t& TFormChannelEdit::levelOf(const QLineEdit* box, channelmodel& record) const
{
    return box == EditHiStart ? record.HighStart : box == EditHiStop ? record.HighStop
         : box == EditLoStart ? record.LowStart : record.LowStop;
}

void TFormChannelEdit::PanelAlarmExit()
{
    AlarmOrderPending = true;
    if (Updating)
        return;
    CheckAlarmOrder();
    if (AlarmOrderPending)
        return;
    const channelmodel& first = WorkingCopy[size_t(FirstIndex)];
    for (int index = FirstIndex + 1; index <= LastIndex; ++index) {
        channelmodel& c = WorkingCopy[size_t(index)];
        c.HighStart = first.HighStart;
        c.HighStop = first.HighStop;
        c.LowStart = first.LowStart;
        c.LowStop = first.LowStop;
        c.AlarmChanged = 1;
    }
}

// The order rules of the first record's levels: the high pair runs downwards from its start, the low pair
// upwards, and every high level lies above the low levels it is compared with. Each rule belongs to one box
// and is tried only while that box is enabled; the rules of the box left last come first, so that the
// message names the level just entered.
void TFormChannelEdit::CheckAlarmOrder()
{
    const channelmodel& c = WorkingCopy[size_t(FirstIndex)];
    const bool type1 = MarlotModel->AlarmType == 1;
    constexpr int Warning = MsgBoxStyle::MB_ICONWARNING;
    constexpr int Information = MsgBoxStyle::MB_ICONINFORMATION;
    struct Rule {
        QLineEdit* box;
        bool fails;
        int textId;
        int icon;
    };
    const Rule rules[] = {
        {EditHiStart, type1 && c.HighStart <= c.HighStop, 60, Warning},
        {EditHiStart, type1 && c.LowSet && c.HighStart <= c.LowStop, 61, Warning},
        {EditHiStart, !type1 && c.LowSet && c.HighStart <= c.LowStart, 59, Warning},
        {EditHiStop, c.HighStop >= c.HighStart, 63, Information},
        {EditHiStop, c.LowSet && c.HighStop <= c.LowStart, 62, Warning},
        {EditLoStart, type1 && c.LowStart >= c.LowStop, 66, Information},
        {EditLoStart, type1 && c.HighSet && c.LowStart >= c.HighStop, 65, Warning},
        {EditLoStart, !type1 && c.HighSet && c.LowStart >= c.HighStart, 64, Information},
        {EditLoStop, c.LowStop <= c.LowStart, 67, Warning},
        {EditLoStop, c.HighSet && c.LowStop >= c.HighStart, 68, Warning},
    };
    std::vector<const Rule*> order;
    for (const Rule& rule : rules)
        if (rule.box == LastLevelBox)
            order.push_back(&rule);
    for (const Rule& rule : rules)
        if (rule.box != LastLevelBox)
            order.push_back(&rule);
    for (const Rule* rule : order) {
        if (rule->box->isEnabled() && rule->fails) {
            MsgBox->Show(langText(rule->textId), rule->icon);
            rule->box->setFocus();
            return;
        }
    }
    WorkingCopy[size_t(FirstIndex)].AlarmChanged = 1;
    AlarmOrderPending = false;
}

void TFormChannelEdit::storeSelectionTime(QTimeEdit* picker, double channelmodel::*time)
{
    if (Updating)
        return;
    const double picked = takeAlarmTime(picker);
    for (int index = FirstIndex; index <= LastIndex; ++index) {
        WorkingCopy[size_t(index)].*time = picked;
        WorkingCopy[size_t(index)].AlarmChanged = 1;
    }
}

void TFormChannelEdit::DateTimePickerDelayExit() { storeSelectionTime(DateTimePickerDelay, &channelmodel::AlarmDelay); }
void TFormChannelEdit::DateTimePickerLogPeriodExit() { storeSelectionTime(DateTimePickerLogPeriod, &channelmodel::LogPeriod); }

void TFormChannelEdit::connectAlarmHandlers()
{
    using namespace platform::ui;
    onUserChoice(ComboBoxAlarmType, this, &TFormChannelEdit::ComboBoxAlarmTypeChange);
    onClick(CheckHigh, this, &TFormChannelEdit::CheckHighClick);
    onClick(CheckLow, this, &TFormChannelEdit::CheckLowClick);
    onClick(CheckDelay, this, &TFormChannelEdit::CheckDelayClick);
    for (QLineEdit* box : {EditHiStart, EditHiStop, EditLoStart, EditLoStop})
        onExit(box, this, [this, box] { EditAlarmEntryExit(box); });
    onExit(PanelAlarm, this, &TFormChannelEdit::PanelAlarmExit);
    onExit(DateTimePickerDelay, this, &TFormChannelEdit::DateTimePickerDelayExit);
    onExit(DateTimePickerLogPeriod, this, &TFormChannelEdit::DateTimePickerLogPeriodExit);
}
