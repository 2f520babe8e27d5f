/*
 * Edits the logger's alarm programs through a working copy. ShowProgram copies MarlotModel's
 * programs when the dialog was hidden, LoadProgram fills the controls from the entry chosen by
 * CSpinEditAlarm, and each control's change or focus-exit handler writes the converted value back
 * into that entry and sets its Changed flag. The Loading flag mutes the handlers while the
 * controls are being filled. OK hands the whole copy to SendAlarmPrograms and marks the alarm list
 * as no longer current.
 */
#include "TFormAlarmEdit.h"

#include "AlarmTimePicker.h"
#include "TFormAlarms.h"
#include "TFormChannelEdit.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "platform/DayTime.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/SpinEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <cmath>

// The single editor instance, used by TFormAlarms to pick and show programs.
TFormAlarmEdit* FormAlarmEdit = nullptr;

namespace {

// Message numbers passed to langText for captions and messages.
constexpr int TextAlarmOutsideRange = 57;
constexpr int TextMins = 354;
constexpr int TextHighAlarm = 425;
constexpr int TextLowAlarm = 426;
constexpr int TextOffTime = 427;
constexpr int TextPeriod = 428;
constexpr int TextSetupTime = 429;
constexpr int TextAlarm = 896;
constexpr int TextCancel = 902;
constexpr int TextDelay = 915;
constexpr int TextHelp = 925;
constexpr int TextOK = 954;

constexpr int HelpContext = 3850;
constexpr char PositionsPrefix[] = "AlarmEditForm";
// Upper limit of the period 2 spin box, in minutes.
constexpr int MaxPeriod2Minutes = 64800;
constexpr int SecondsPerDay = 86400;
// 64800 seconds, the same limit as MaxAlarmTime: 0.75 × 86400 = 64800.
constexpr int MaxTimeSeconds = 18 * 3600;

QTimeEdit* makePicker(QWidget* parent)
{
    auto* picker = new QTimeEdit(parent);
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return picker;
}

// Integer division drops the milliseconds, leaving whole seconds.
int pickedSeconds(const QTimeEdit* picker) { return picker->time().msecsSinceStartOfDay() / 1000; }

// The logger's effective interval in whole seconds, counted from the millisecond so that a day fraction just
// short of a whole second does not lose it.
int intervalSeconds()
{
    // Rounding to the nearest millisecond first means an interval stored as 9999.9999 ms counts as
    // 10000 ms, which gives 10 s rather than 9 s.
    return int(std::llround(MarlotModel->EffectiveInterval() * platform::MSecsPerDay) / 1000);
}

// The levels are readings of channel 0.
channelmodel channel0()
{
    // With no channels, a default-constructed channel is returned instead of reading past the
    // array.
    return MarlotModel->Channels && MarlotModel->NoChannels > 0 ? MarlotModel->Channels[0] : channelmodel{};
}

} // namespace

TFormAlarmEdit::TFormAlarmEdit(QWidget* parent)
    : QDialog(parent)
{
    // Keeps the editor above the list window it is opened from.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    CreateControls();
    ConnectHandlers();
    // Positions are read after the controls exist and written back in the destructor.
    ReadFormPositions(this, QLatin1String(PositionsPrefix));
}

TFormAlarmEdit::~TFormAlarmEdit()
{
    WriteFormPositions(this, QLatin1String(PositionsPrefix), StoredPlace::PlaceOnly);
}

void TFormAlarmEdit::CreateControls()
{
    setWindowTitle(QStringLiteral("Edit Alarm Program"));
    CSpinEditAlarm = new platform::ui::SpinEdit(this);
    // CurrentProgram indexes the copy by value - 1, so this range keeps the index inside
    // ProgramsCopy.
    CSpinEditAlarm->setLimits(1, AlarmProgramCount);
    DateTimePickerSetupTime = makePicker(this);
    EditLo1 = new QLineEdit(this);
    EditHi1 = new QLineEdit(this);
    DateTimePickerDelay1 = makePicker(this);
    DateTimePickerPeriod1 = makePicker(this);
    DateTimePickerOffTime = makePicker(this);
    EditLo2 = new QLineEdit(this);
    EditHi2 = new QLineEdit(this);
    DateTimePickerDelay2 = makePicker(this);
    CSpinEditPeriod2 = new platform::ui::SpinEdit(this);
    CSpinEditPeriod2->setLimits(0, MaxPeriod2Minutes);
    ButtonOK = new QPushButton(langText(TextOK), this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(langText(TextCancel), this);
    ButtonHelp = new QPushButton(langText(TextHelp), this);

    const QString one = QStringLiteral(" 1:");
    const QString two = QStringLiteral(" 2:");
    // The order of this table is the order of the grid rows: caption in column 0, control in
    // column 1.
    const std::pair<QString, QWidget*> rows[] = {
        {langText(TextAlarm) + u':', CSpinEditAlarm},
        {langText(TextSetupTime), DateTimePickerSetupTime},
        {langText(TextLowAlarm) + one, EditLo1},
        {langText(TextHighAlarm) + one, EditHi1},
        {langText(TextDelay) + one, DateTimePickerDelay1},
        {langText(TextPeriod) + one, DateTimePickerPeriod1},
        {langText(TextOffTime), DateTimePickerOffTime},
        {langText(TextLowAlarm) + two, EditLo2},
        {langText(TextHighAlarm) + two, EditHi2},
        {langText(TextDelay) + two, DateTimePickerDelay2},
        {langText(TextPeriod) + two, CSpinEditPeriod2},
    };
    auto* layout = new QGridLayout(this);
    int row = 0;
    for (const auto& [caption, control] : rows) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        layout->addWidget(label, row, 0);
        layout->addWidget(control, row, 1);
        ++row;
    }
    // row - 1 is the last table row, period 2, so the minutes unit label sits beside its spin box.
    layout->addWidget(new QLabel(langText(TextMins), this), row - 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    // The button strip takes the row below the fields and spans all three columns.
    layout->addLayout(buttons, row, 0, 1, 3);

    const std::pair<QWidget*, int> helpContexts[] = {
        {this, HelpContext},           {CSpinEditAlarm, 30},        {DateTimePickerSetupTime, 130},
        {EditLo1, 80},                 {EditHi1, 60},               {DateTimePickerDelay1, 40},
        {DateTimePickerPeriod1, 110},  {DateTimePickerOffTime, 100}, {EditLo2, 90},
        {EditHi2, 70},                 {DateTimePickerDelay2, 50},  {CSpinEditPeriod2, 120}};
    for (const auto& [control, context] : helpContexts)
        platform::ui::setHelpContext(control, context);
}

void TFormAlarmEdit::ConnectHandlers()
{
    connect(CSpinEditAlarm, &QSpinBox::valueChanged, this, &TFormAlarmEdit::CSpinEditAlarmChange);
    connect(CSpinEditPeriod2, &QSpinBox::valueChanged, this, &TFormAlarmEdit::CSpinEditPeriod2Change);
    for (QLineEdit* edit : {EditLo1, EditHi1, EditLo2, EditHi2})
        platform::ui::onExit(edit, this, [this, edit] { EditAlarmEntryExit(edit); });
    for (QTimeEdit* picker : {DateTimePickerDelay1, DateTimePickerDelay2})
        platform::ui::onExit(picker, this, [this, picker] { DelayPickerExit(picker); });
    for (QTimeEdit* picker : {DateTimePickerSetupTime, DateTimePickerPeriod1, DateTimePickerOffTime})
        platform::ui::onExit(picker, this, [this, picker] { TimePickerExit(picker); });
    connect(ButtonOK, &QPushButton::clicked, this, &TFormAlarmEdit::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormAlarmEdit::ButtonCancelClick);
    // Cancel and Help still act while a refused exit check holds the focus in a field.
    platform::ui::actsDespiteRefusedExits({ButtonCancel, ButtonHelp});
}

void TFormAlarmEdit::ShowProgram()
{
    // Set before any control is filled; LoadProgram clears it once the controls match the copy.
    Loading = 1;
    if (!isVisible()) {
        platform::ui::bringForward(*this);
        // The copy is refreshed only when the editor was hidden, so switching programs while it is
        // open keeps earlier unsent edits. LoadCopy must run before LoadProgram so the controls
        // show the fresh copy.
        LoadCopy();
    }
    LoadProgram();
}

void TFormAlarmEdit::LoadCopy()
{
    ProgramsCopy = MarlotModel->AlarmPrograms;
    for (AlarmProgramStruct& program : ProgramsCopy) {
        // Clearing Changed here means only programs edited since this copy was taken carry the
        // flag.
        program.Read = 0;
        program.Changed = 0;
    }
}

void TFormAlarmEdit::LoadProgram()
{
    const AlarmProgramStruct& program = CurrentProgram();
    showAlarmTime(DateTimePickerSetupTime, program.SetupTime);
    showAlarmTime(DateTimePickerDelay1, program.AlarmDelay1);
    showAlarmTime(DateTimePickerPeriod1, program.AlarmPeriod1);
    showAlarmTime(DateTimePickerOffTime, program.OffTime);
    showAlarmTime(DateTimePickerDelay2, program.AlarmDelay2);
    EditLo1->setText(TFormAlarms::LevelText(program.LowAlarm1));
    EditHi1->setText(TFormAlarms::LevelText(program.HighAlarm1));
    EditLo2->setText(TFormAlarms::LevelText(program.LowAlarm2));
    EditHi2->setText(TFormAlarms::LevelText(program.HighAlarm2));
    // setValue fires CSpinEditPeriod2Change, which returns early because Loading is still set, so
    // loading never marks a program changed.
    CSpinEditPeriod2->setValue(program.AlarmPeriod2);
    Loading = 0;
}

AlarmProgramStruct& TFormAlarmEdit::CurrentProgram() { return ProgramsCopy[size_t(CSpinEditAlarm->value() - 1)]; }

int32_t& TFormAlarmEdit::LevelOf(QLineEdit* edit)
{
    AlarmProgramStruct& program = CurrentProgram();
    // Any edit other than the first three maps to HighAlarm2.
    return edit == EditLo1 ? program.LowAlarm1 : edit == EditHi1 ? program.HighAlarm1
         : edit == EditLo2 ? program.LowAlarm2 : program.HighAlarm2;
}

double& TFormAlarmEdit::TimeOf(QTimeEdit* picker)
{
    AlarmProgramStruct& program = CurrentProgram();
    if (picker == DateTimePickerSetupTime)
        return program.SetupTime;
    if (picker == DateTimePickerDelay1)
        return program.AlarmDelay1;
    if (picker == DateTimePickerPeriod1)
        return program.AlarmPeriod1;
    if (picker == DateTimePickerOffTime)
        return program.OffTime;
    // Any picker not matched above maps to AlarmDelay2.
    return program.AlarmDelay2;
}

void TFormAlarmEdit::CSpinEditAlarmChange()
{
    if (Loading)
        return;
    // Switching programs only refills the controls; LoadProgram clears Loading again.
    Loading = 1;
    LoadProgram();
}

void TFormAlarmEdit::CSpinEditPeriod2Change()
{
    if (Loading)
        return;
    // The spin value is stored as is, in minutes.
    CurrentProgram().AlarmPeriod2 = CSpinEditPeriod2->value();
    CurrentProgram().Changed = 1;
}

// A level is stored as the raw reading nearest to the entry, and the box shows that reading. The low and high
// levels are not compared with each other.
bool TFormAlarmEdit::EditAlarmEntryExit(QLineEdit* edit)
{
    LastLevelEdit = edit;
    const channelmodel channel = channel0();
    const TFormChannelEdit::AlarmEntry entry = TFormChannelEdit::ParseAlarmEntry(edit, false, channel);
    if (!entry.accepted) {
        // On refusal the stored level is left untouched and the focus goes back to the box.
        MsgBox->Show(langText(TextAlarmOutsideRange), MsgBoxStyle::MB_ICONINFORMATION);
        edit->setFocus();
        return false;
    }
    // The entry is converted to the raw reading, and the box is then rewritten from that raw
    // value, so it shows exactly what will be stored.
    const uint16_t raw = uint16_t(MarlotModel->ValueToRaw(channel, float(entry.value), false));
    edit->setText(MarlotModel->ReadingToText(channel, raw, false));
    LevelOf(edit) = raw;
    CurrentProgram().Changed = 1;
    return true;
}

// A delay is a whole number of the logger's intervals. An interval under a second leaves it as entered.
void TFormAlarmEdit::DelayPickerExit(QTimeEdit* picker)
{
    if (Loading)
        return;
    LastTimePicker = picker;
    int delay = pickedSeconds(picker);
    if (const int interval = intervalSeconds(); interval > 0)
        delay = delay / interval * interval;
    delay = std::min(delay, MaxTimeSeconds);
    // Stored as a day fraction, e.g. 60 s → 60 / 86400.
    const double days = double(delay) / SecondsPerDay;
    // Shows the adjusted delay back in the picker.
    showAlarmTime(picker, days);
    TimeOf(picker) = days;
    CurrentProgram().Changed = 1;
}

// A time is stored half a second after the shown second, and cut to 18:00:00.
void TFormAlarmEdit::TimePickerExit(QTimeEdit* picker)
{
    if (Loading)
        return;
    LastTimePicker = picker;
    // takeAlarmTime both clamps the value and updates the picker when it does.
    TimeOf(picker) = takeAlarmTime(picker);
    CurrentProgram().Changed = 1;
}

// Refused while a transfer runs, before the list is marked: the editor stays open with the user's programs.
void TFormAlarmEdit::ButtonOKClick()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    // Clearing ListCurrent disables SpeedEdit, and with it the double-click shortcut in the list.
    FormAlarms->ListCurrent = 0;
    FormAlarms->UpdateEditButton();
    // Hidden before sending, so the next ShowProgram takes a new copy of the model's programs.
    hide();
    MarlotModel->SendAlarmPrograms(ProgramsCopy);
}

// Unsent edits are dropped: the next opening copies the logger's programs again.
void TFormAlarmEdit::ButtonCancelClick() { hide(); }
