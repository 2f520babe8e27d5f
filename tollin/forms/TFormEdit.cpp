/*
 * A dialog that edits one event of an EventTable: EditEvent copies the slot's event into editing_,
 * FormShow loads the controls from it, and ButtonOKClick builds a new event from the controls,
 * saves it with SaveEvent and then tells the row listener. The schedule lives in a working copy
 * (Minute, Hour, DayOfMonth, DayFlags, Month, Year) that the pickers, spins, month list and day
 * boxes write to. Updating keeps the picker handlers from writing back values that ShowFrequency
 * is placing itself. The action choice shows one of three settings boxes, and the frequency choice
 * shows only the schedule controls it uses. EventDeleted keeps the edited slot in step with
 * deletions made while the dialog is open.
 */
#include "tollin/forms/TFormEdit.h"

#include "tollin/engine/CommandLines.h"
#include "tollin/engine/Messages.h"
#include "tollin/forms/TollinWindows.h"
#include "platform/DayTime.h"
#include "platform/ui/ClickHandler.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardPaths>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <utility>

namespace tollin {
namespace {

// Only the schedule fields are compared; name, action, settings, enabled state and last run are
// ignored, so an event whose other details changed still counts as having the same schedule.
bool sameSchedule(const tollin::event& a, const tollin::event& b)
{
    return a.frequency == b.frequency && a.minute == b.minute && a.hour == b.hour && a.dayOfMonth == b.dayOfMonth
           && a.dayFlags == b.dayFlags && a.month == b.month && a.year == b.year;
}

// This is the default length cap for each text box made by lineEdit; the network number box passes
// 4 instead.
constexpr int MaxTextLength = 450;
constexpr int HelpContextEditor = 200;

QLineEdit* lineEdit(QWidget* parent, const QString& hint, int maxLength = MaxTextLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    edit->setToolTip(hint);
    return edit;
}

QCheckBox* checkBox(QWidget* parent, const QString& text, const QString& hint = {})
{
    auto* box = new QCheckBox(text, parent);
    box->setToolTip(hint);
    return box;
}

QPushButton* browseButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setFixedWidth(28);
    return button;
}

// Line edits get stretch factor 1 and everything else gets 0, so the text box takes a row's spare
// width while buttons and check boxes keep their natural size.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets)
        layout->addWidget(widget, qobject_cast<QLineEdit*>(widget) ? 1 : 0);
    return layout;
}

// Gives the largest day a schedule may use for a month from 1 to 12. Any value other than 2, 4, 6,
// 9 or 11 falls to 31, so callers check the range first.
int daysInMonth(int month)
{
    switch (month) {
    case 2:
        return 28; // February always allows 28 days, not 29
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

// A program file the user typed: an existing file, or a bare name of a program on PATH.
bool programExists(const QString& file)
{
    if (file.isEmpty())
        return false;
    // QFileInfo::exists resolves a relative path against the current folder, and a text with a
    // slash is never looked up on PATH. For example, "tool" passes if it is in the current folder
    // or on PATH, but "bin/tool" passes only if that path exists.
    return QFileInfo::exists(file) || (!file.contains(u'/') && !QStandardPaths::findExecutable(file).isEmpty());
}

} // namespace

// The table and the listener are held by reference and must outlive the dialog. Widgets are
// created before the layout, and the handlers are connected last, once every control they name
// exists.
TFormEdit::TFormEdit(EventTable& table, EventTableListener& rows, QWidget* parent)
    : QDialog(parent), table_(table), rows_(rows)
{
    setWindowTitle(QStringLiteral("Edit Event"));
    setWindowModality(Qt::WindowModal);
    resize(466, 296);

    EditName = lineEdit(this, QStringLiteral("Enter a unique name for this event"));
    CheckBoxEnabled = checkBox(this, QStringLiteral("Enable Event"), QStringLiteral("Switches this schedule on and off"));
    RadioGroupAction = new platform::ui::RadioGroup(QStringLiteral("Action"), this);
    RadioGroupAction->setItems({QStringLiteral("Display Reminder"), QStringLiteral("Run Program "), QStringLiteral("Run Kestrum")});
    RadioGroupFrequency = new platform::ui::RadioGroup(QStringLiteral("Frequency"), this);
    RadioGroupFrequency->setItems({QStringLiteral("Once"), QStringLiteral("Hourly"), QStringLiteral("Daily"),
                                   QStringLiteral("Monthly"), QStringLiteral("Annually")});
    GroupBoxScheduled = new QGroupBox(QStringLiteral("Scheduled"), this);
    // The schedule controls are children of the Scheduled group box, and createScheduleControls
    // gives that box its grid layout.
    createScheduleControls(GroupBoxScheduled);
    GroupBoxReminder = createReminderBox();
    GroupBoxProgram = createProgramBox();
    GroupBoxKestrum = createKestrumBox();
    // Hidden until EventDeleted finds that the edited event has left the table.
    LabelEventGone = new QLabel(this);
    LabelEventGone->setWordWrap(true);
    LabelEventGone->hide();
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonHelp = new QPushButton(QStringLiteral("&Help"), this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Schedule Name:"), this));
    nameRow->addWidget(EditName, 1);
    nameRow->addWidget(CheckBoxEnabled);
    auto* choices = new QHBoxLayout;
    choices->addWidget(RadioGroupAction);
    choices->addWidget(RadioGroupFrequency);
    choices->addWidget(GroupBoxScheduled, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addWidget(ButtonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(choices);
    layout->addWidget(GroupBoxReminder);
    layout->addWidget(GroupBoxProgram);
    layout->addWidget(GroupBoxKestrum);
    layout->addWidget(LabelEventGone);
    layout->addLayout(buttons);
    connectHandlers();
    setHelpContexts();
}

void TFormEdit::createScheduleControls(QWidget* parent)
{
    // Time and Mins share row 0, and Date and Day share row 1 of the grid; ShowFrequency shows at
    // most one of each pair.
    LabelTime = new QLabel(QStringLiteral("Time:"), parent);
    TimePicker = new QTimeEdit(parent);
    TimePicker->setDisplayFormat(QStringLiteral("HH:mm"));
    LabelMins = new QLabel(QStringLiteral("Mins:"), parent);
    CSpinEditMins = new platform::ui::SpinEdit(parent);
    CSpinEditMins->setLimits(0, 59);
    LabelDate = new QLabel(QStringLiteral("Date:"), parent);
    DatePicker = new QDateEdit(parent);
    DatePicker->setCalendarPopup(true);
    LabelDay = new QLabel(QStringLiteral("Day:"), parent);
    CSpinEditDay = new platform::ui::SpinEdit(parent);
    // Day starts limited to 1 to 31; ShowFrequency and the month list narrow the maximum through
    // setDayLimit.
    CSpinEditDay->setLimits(1, 31);
    LabelMonth = new QLabel(QStringLiteral("Month:"), parent);
    ComboBoxMonth = new QComboBox(parent);
    ComboBoxMonth->addItems({"January", "February", "March", "April", "May", "June", "July", "August", "September",
                             "October", "November", "December"});
    auto* grid = new QGridLayout(parent);
    grid->addWidget(LabelTime, 0, 0);
    grid->addWidget(TimePicker, 0, 1);
    grid->addWidget(LabelMins, 0, 0);
    grid->addWidget(CSpinEditMins, 0, 1);
    grid->addWidget(LabelDate, 1, 0);
    grid->addWidget(DatePicker, 1, 1);
    grid->addWidget(LabelDay, 1, 0);
    grid->addWidget(CSpinEditDay, 1, 1);
    grid->addWidget(LabelMonth, 2, 0);
    grid->addWidget(ComboBoxMonth, 2, 1);
    const QStringList days = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Box index day is the weekday with Sunday at 0 and matches bit day of DayFlags. Rows are day
    // % 4 and columns are 2 + day / 4, so Sunday to Wednesday fill column 2 and Thursday to
    // Saturday fill rows 0 to 2 of column 3.
    for (int day = 0; day < days.size(); ++day) {
        CheckBoxDays << checkBox(parent, days[day]);
        grid->addWidget(CheckBoxDays.last(), day % 4, 2 + day / 4);
    }
}

QGroupBox* TFormEdit::createReminderBox()
{
    auto* box = new QGroupBox(QStringLiteral("Reminder Settings"), this);
    MemoMessage = new QPlainTextEdit(box);
    MemoMessage->setToolTip(QStringLiteral("Enter the reminder message"));
    MemoMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CheckBoxAlarm = checkBox(box, QStringLiteral("Sound Alarm"), QStringLiteral("Make the system bleep at the schedule time"));
    CheckBoxWAV = checkBox(box, QStringLiteral("Use Sound File:"), QStringLiteral("Play a sound instead of a system bleep"));
    EditWAVFile = lineEdit(box, QStringLiteral("Enter the sound file to play"));
    ButtonChooseWAV = browseButton(box);
    CheckBoxRepeat = checkBox(box, QStringLiteral("Repeat Alarm"),
                              QStringLiteral("Keep sounding the alarm until the message box is closed"));
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Message:"), box));
    layout->addWidget(MemoMessage);
    layout->addLayout(row({CheckBoxAlarm, CheckBoxRepeat}));
    layout->addLayout(row({CheckBoxWAV, EditWAVFile, ButtonChooseWAV}));
    return box;
}

QGroupBox* TFormEdit::createProgramBox()
{
    auto* box = new QGroupBox(QStringLiteral("Program Settings"), this);
    EditCommandLine = lineEdit(box, QStringLiteral("Enter the full path of the program to run"));
    ButtonBrowseProgram = browseButton(box);
    EditStartupFolder = lineEdit(box, QStringLiteral("Enter the folder to run the program from"));
    ButtonBrowseFolder = browseButton(box);
    CheckBoxMinimized = checkBox(box, QStringLiteral("Run Minimized"), QStringLiteral("Run the program minimized to the Start Bar"));
    auto* layout = new QFormLayout(box);
    layout->addRow(QStringLiteral("Command Line:"), row({EditCommandLine, ButtonBrowseProgram}));
    layout->addRow(QStringLiteral("Start-up Folder:"), row({EditStartupFolder, ButtonBrowseFolder}));
    layout->addRow(CheckBoxMinimized);
    return box;
}

QGroupBox* TFormEdit::createKestrumBox()
{
    auto* box = new QGroupBox(QStringLiteral("Kestrum Options"), this);
    CheckBoxDloadAll = checkBox(box, QStringLiteral("Download All Runs"), QStringLiteral("Download all runs, rather than just the latest"));
    CheckBoxClearRestart = checkBox(box, QStringLiteral("Clear && Restart"),
                                    QStringLiteral("After download, reset the memory and restart logging"));
    CheckBoxUpdateTime = checkBox(box, QStringLiteral("Update Time"),
                                  QStringLiteral("Before restart, update the time in the Marlot to match the computer's clock"));
    RadioButtonModem = new QRadioButton(QStringLiteral("Modem Contact:"), box);
    EditPhoneNumber = lineEdit(box, QStringLiteral("Enter the phone number to dial"));
    ButtonPhoneList = browseButton(box);
    RadioButtonDirect = new QRadioButton(QStringLiteral("Direct Contact"), box);
    RadioButtonDirect->setToolTip(QStringLiteral("Contact Marlot directly using preselected COM port"));
    CheckBoxNetwork = checkBox(box, QStringLiteral("Network No:"));
    EditNetworkNumber = lineEdit(box, QStringLiteral("Enter the Serial number of the Marlot to be contacted"), 4);
    // Only up to four digits are accepted, so the text always converts with toInt; an empty text
    // converts to 0.
    EditNetworkNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), EditNetworkNumber));
    CheckBoxKestrumMinimized = checkBox(box, QStringLiteral("Run Minimized"), QStringLiteral("Run Kestrum minimized to the Start Bar"));
    CheckBoxSendSetup = checkBox(box, QStringLiteral("Send Setup File:"));
    EditSetupFile = lineEdit(box, QStringLiteral("Enter the filename of Marlot Setup File to use"));
    ButtonBrowseSetup = browseButton(box);
    ButtonConvert = new QPushButton(QStringLiteral("Convert to 'Run Program'"), box);
    ButtonConvert->setToolTip(QStringLiteral("Converts this 'Kestrum' entry into a standard 'Run Program' entry"));
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(row({CheckBoxDloadAll, CheckBoxClearRestart, CheckBoxUpdateTime}));
    layout->addLayout(row({RadioButtonModem, EditPhoneNumber, ButtonPhoneList, RadioButtonDirect}));
    layout->addLayout(row({CheckBoxNetwork, EditNetworkNumber, CheckBoxKestrumMinimized, ButtonConvert}));
    layout->addLayout(row({CheckBoxSendSetup, EditSetupFile, ButtonBrowseSetup}));
    return box;
}

void TFormEdit::connectHandlers()
{
    using platform::ui::onClick;
    connect(ButtonOK, &QPushButton::clicked, this, &TFormEdit::ButtonOKClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormEdit::ButtonCancelClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFormEdit::ButtonHelpClick);
    connect(RadioGroupAction, &platform::ui::RadioGroup::itemIndexChanged, this, &TFormEdit::RadioGroupActionClick);
    connect(RadioGroupFrequency, &platform::ui::RadioGroup::itemIndexChanged, this, &TFormEdit::RadioGroupFrequencyClick);
    connect(TimePicker, &QTimeEdit::timeChanged, this, &TFormEdit::TimePickerChange);
    connect(DatePicker, &QDateEdit::dateChanged, this, &TFormEdit::DatePickerChange);
    connect(CSpinEditMins, &QSpinBox::valueChanged, this, &TFormEdit::CSpinEditMinsChange);
    connect(CSpinEditDay, &QSpinBox::valueChanged, this, &TFormEdit::CSpinEditDayChange);
    connect(ComboBoxMonth, &QComboBox::currentIndexChanged, this, &TFormEdit::ComboBoxMonthChange);
    // Each day box reports a tag one above its index, so Sunday's box calls CheckBoxDayClick(1).
    for (int day = 0; day < CheckBoxDays.size(); ++day)
        onClick(CheckBoxDays[day], this, [this, day] { CheckBoxDayClick(day + 1); });
    onClick(CheckBoxAlarm, this, &TFormEdit::CheckBoxAlarmClick);
    onClick(CheckBoxClearRestart, this, &TFormEdit::CheckBoxClearRestartClick);
    // These text boxes tick their related choice on every text change, including the changes
    // FormShow makes.
    connect(EditPhoneNumber, &QLineEdit::textChanged, this, &TFormEdit::EditPhoneNumberChange);
    connect(EditNetworkNumber, &QLineEdit::textChanged, this, &TFormEdit::EditNetworkNumberChange);
    // Leaving the network number box unticks its check box again when the number is zero.
    connect(EditNetworkNumber, &QLineEdit::editingFinished, this, &TFormEdit::EditNetworkNumberExit);
    connect(EditSetupFile, &QLineEdit::textChanged, this, &TFormEdit::EditSetupChange);
    connect(EditWAVFile, &QLineEdit::textChanged, this, &TFormEdit::EditWAVFileChange);
    connect(ButtonBrowseProgram, &QPushButton::clicked, this, &TFormEdit::ButtonBrowseProgramClick);
    connect(ButtonBrowseFolder, &QPushButton::clicked, this, &TFormEdit::ButtonBrowseFolderClick);
    connect(ButtonChooseWAV, &QPushButton::clicked, this, &TFormEdit::ButtonChooseWAVClick);
    connect(ButtonConvert, &QPushButton::clicked, this, &TFormEdit::ButtonConvertClick);
}

void TFormEdit::setHelpContexts()
{
    // Each listed control gets its own context number for context help; controls missing from this
    // list are not given one here.
    const std::pair<QWidget*, int> contexts[] = {
        {EditName, 230},          {CheckBoxEnabled, 210},     {RadioGroupAction, 220},   {RadioGroupFrequency, 240},
        {GroupBoxScheduled, 250}, {MemoMessage, 260},         {CheckBoxAlarm, 270},      {CheckBoxRepeat, 280},
        {EditCommandLine, 290},   {ButtonBrowseProgram, 300}, {EditStartupFolder, 320},  {ButtonBrowseFolder, 310},
        {CheckBoxMinimized, 330}, {ButtonOK, 9990},           {ButtonCancel, 9991},      {ButtonHelp, 9992},
    };
    for (const auto& [control, context] : contexts)
        platform::ui::setHelpContext(control, context);
}

void TFormEdit::EditEvent(int slot)
{
    // The form's starting values come from this copy of the slot's event, so later changes to the
    // table do not alter them.
    slot_ = slot;
    // A slot that is not in use means a new event, which OK appends at table_.count() instead of
    // storing it in slot_.
    storesNew_ = !table_[slot].inUse;
    eventGone_ = false;
    LabelEventGone->hide();
    editing_ = table_[slot];
    FormShow();
    // Typing starts in the name box each time, not in the button that closed the editor last.
    EditName->setFocus();
    // open() returns at once, so the table can change while the dialog is up; EventDeleted handles
    // that case.
    open();
}

// A deletion below the edited event moves it down one slot. The edited event itself goes only as the engine
// deletes a Once event whose time came: the dialog says so, and OK stores it as a new one only when the user
// gave it a new schedule.
void TFormEdit::EventDeleted(int deletedSlot, double ranAt)
{
    // A new event has no slot in the table, so deletions cannot move it; nothing is tracked while
    // the dialog is closed either.
    if (!isVisible() || storesNew_)
        return;
    // A negative result means the deleted slot was the edited one.
    slot_ = EventTable::SlotAfterDeletion(slot_, deletedSlot);
    if (slot_ >= 0)
        return;
    // From here on the event counts as new: OK appends it instead of overwriting a slot that now
    // holds a different event.
    storesNew_ = true;
    eventGone_ = true;
    goneRanAt_ = ranAt;
    // A positive ranAt means the event ran; otherwise its time passed without a run. The text says
    // which.
    LabelEventGone->setText(ranAt > 0 ? QStringLiteral("This event has run and has left the list. OK keeps it only "
                                                       "with a new schedule.")
                                      : QStringLiteral("This event's time has passed and it has left the list. OK "
                                                       "keeps it only with a new schedule."));
    LabelEventGone->show();
}

// The text boxes tick their choices as their texts change, so each box is filled before its choice is set:
// opening an event and pressing OK leaves it as it was.
void TFormEdit::FormShow()
{
    const tollin::event& e = editing_;
    CheckBoxEnabled->setChecked(e.enabled);
    EditName->setText(e.name);
    MemoMessage->setPlainText(e.reminder.message);
    CheckBoxAlarm->setChecked(e.reminder.soundAlarm);
    // The sound-file box is ticked only when the event plays a file and names one; a play flag
    // without a file loads as unticked with an empty text.
    const bool withFile = e.reminder.playWAV && !e.reminder.WAVFile.isEmpty();
    EditWAVFile->setText(withFile ? e.reminder.WAVFile : QString());
    CheckBoxWAV->setChecked(withFile);
    CheckBoxRepeat->setChecked(e.reminder.repeatAlarm);
    // This runs after the alarm boxes are set, so the sound-file and repeat controls are enabled
    // only when the alarm is on. With the alarm off, it also unticks both.
    CheckBoxAlarmClick();

    EditCommandLine->setText(e.program.commandLine);
    EditStartupFolder->setText(e.program.startUpFolder);
    CheckBoxMinimized->setChecked(e.program.runMinimized);

    CheckBoxDloadAll->setChecked(e.kestrum.downloadAll);
    CheckBoxClearRestart->setChecked(e.kestrum.clearRestart);
    CheckBoxUpdateTime->setChecked(e.kestrum.updateTime);
    // The phone number is set first because its text change ticks Modem. The next line then ticks
    // the stored contact choice, which replaces it, since the two buttons share a group box and
    // exclude each other.
    EditPhoneNumber->setText(e.kestrum.phoneNumber);
    (e.kestrum.modemContact ? RadioButtonModem : RadioButtonDirect)->setChecked(true);
    // Network numbers of 0 or below load as an empty box with Network unticked.
    const bool networked = e.kestrum.networkNo >= 1;
    EditNetworkNumber->setText(networked ? QString::number(e.kestrum.networkNo) : QString());
    CheckBoxNetwork->setChecked(networked);
    CheckBoxKestrumMinimized->setChecked(e.kestrum.runMinimized);
    EditSetupFile->setText(e.kestrum.setupFile);
    CheckBoxSendSetup->setChecked(e.kestrum.sendSetup);
    // This comes last in the group so the setup and update-time controls take their enabled state,
    // and are unticked when Clear & Restart is off.
    CheckBoxClearRestartClick();

    // The working copy is set before ShowFrequency, which reads it to fill the pickers.
    Minute = e.minute;
    Hour = e.hour;
    DayOfMonth = e.dayOfMonth;
    DayFlags = e.dayFlags;
    Month = e.month;
    Year = e.year;
    RadioGroupFrequency->setItemIndex(e.frequency);
    ShowFrequency(e.frequency);
    RadioGroupAction->setItemIndex(e.type);
    RadioGroupActionClick();
}

// Refills every schedule control from the working copy, then shows only the controls the frequency
// uses: Once shows time and date, Hourly only minutes, Daily only time, Monthly time and day, and
// Annually time, day and month.
void TFormEdit::ShowFrequency(int frequency)
{
    // Updating stops the picker, month list and day-box handlers from copying the values set below
    // back into the working copy. The spin handlers still run, but they store the same values.
    Updating = true;
    // Pickers and spins are filled from the same working fields, so switching frequency keeps a
    // time or day already chosen.
    DatePicker->setDate(QDate(Year, Month, DayOfMonth));
    TimePicker->setTime(QTime(Hour, Minute));
    CSpinEditMins->setValue(Minute);
    CSpinEditDay->setValue(DayOfMonth);
    ComboBoxMonth->setCurrentIndex(Month - 1);

    const bool minsOnly = frequency == Hourly;
    const bool date = frequency == Once;
    const bool day = frequency == Monthly || frequency == Annually;
    const bool month = frequency == Annually;
    for (QWidget* time : {static_cast<QWidget*>(LabelTime), static_cast<QWidget*>(TimePicker)})
        time->setVisible(!minsOnly);
    LabelMins->setVisible(minsOnly);
    CSpinEditMins->setVisible(minsOnly);
    LabelDate->setVisible(date);
    DatePicker->setVisible(date);
    LabelDay->setVisible(day);
    CSpinEditDay->setVisible(day);
    LabelMonth->setVisible(month);
    ComboBoxMonth->setVisible(month);
    // Monthly days stop at 28 so the day exists in every month. Annually takes the limit of the
    // selected month, which may lower DayOfMonth.
    if (frequency == Monthly)
        setDayLimit(28);
    else if (frequency == Annually)
        LimitDaysInMonth(ComboBoxMonth->currentIndex() + 1);
    // Monthly and Annually show no ticked days, but DayFlags is left as it is, so switching back
    // to Daily shows the earlier days again.
    SelectDays(day ? 0 : DayFlags);
    // Day boxes can be ticked only for Hourly and Daily; for Once they show DayFlags but stay
    // disabled.
    EnableDays(frequency == Hourly || frequency == Daily);
    Updating = false;
}

void TFormEdit::LimitDaysInMonth(int month)
{
    // A month outside 1 to 12, such as 0 from an empty month list's index of -1, leaves the limit
    // unchanged.
    if (month >= 1 && month <= 12)
        setDayLimit(daysInMonth(month));
}

// A day above the new maximum is lowered to it, in the box and in the working copy.
void TFormEdit::setDayLimit(int maximum)
{
    CSpinEditDay->setMaximum(maximum);
    // For example, a day of 31 with a new maximum of 30 is stored as 30 and setValue then shows
    // it; a day within range is only shown again.
    if (DayOfMonth > maximum)
        DayOfMonth = std::uint16_t(maximum);
    CSpinEditDay->setValue(DayOfMonth);
}

void TFormEdit::SelectDay(int weekday)
{
    // The boxes are redrawn from DayFlags after SetSingleDay, with Updating set so their handlers
    // do not write it back. The caller's Updating value is restored afterwards.
    EventTable::SetSingleDay(weekday, DayFlags);
    const bool updating = Updating;
    Updating = true;
    SelectDays(DayFlags);
    Updating = updating;
}

void TFormEdit::SelectDays(std::uint32_t flags)
{
    // Bit day of flags ticks box day; bits above 6 have no box and are ignored here.
    for (int day = 0; day < CheckBoxDays.size(); ++day)
        CheckBoxDays[day]->setChecked(flags & (1u << day));
}

void TFormEdit::EnableDays(bool enabled)
{
    for (QCheckBox* box : CheckBoxDays)
        box->setEnabled(enabled);
}

void TFormEdit::RadioGroupFrequencyClick() { ShowFrequency(RadioGroupFrequency->itemIndex()); }

void TFormEdit::RadioGroupActionClick()
{
    const int action = RadioGroupAction->itemIndex();
    // Each action index shows its own settings box; an index that matches none of the three hides
    // all three.
    GroupBoxReminder->setVisible(action == TypeReminder);
    GroupBoxProgram->setVisible(action == TypeRunProgram);
    GroupBoxKestrum->setVisible(action == TypeRunKestrum);
}

// The pickers and the month list report only what the user changes; the spins report every change.
void TFormEdit::TimePickerChange()
{
    // Both fields are taken from the picker together, so a change to either part stores the whole
    // time.
    if (Updating)
        return;
    Hour = std::uint16_t(TimePicker->time().hour());
    Minute = std::uint16_t(TimePicker->time().minute());
}

void TFormEdit::DatePickerChange()
{
    if (Updating)
        return;
    const QDate date = DatePicker->date();
    DayOfMonth = std::uint16_t(date.day());
    Month = std::uint16_t(date.month());
    Year = std::uint16_t(date.year());
    LimitDaysInMonth(ComboBoxMonth->currentIndex() + 1);
    // dayOfWeek gives 1 for Monday up to 7 for Sunday, and % 7 + 1 turns that into the box tag, 1
    // for Sunday up to 7 for Saturday. For example, a Wednesday gives 3 % 7 + 1 = 4, the fourth
    // box.
    SelectDay(date.dayOfWeek() % 7 + 1);
}

// There is no Updating check: the value ShowFrequency places is the working value itself, and
// every user change is kept.
void TFormEdit::CSpinEditMinsChange() { Minute = std::uint16_t(CSpinEditMins->value()); }

void TFormEdit::CSpinEditDayChange() { DayOfMonth = std::uint16_t(CSpinEditDay->value()); }

void TFormEdit::ComboBoxMonthChange()
{
    if (Updating)
        return;
    // The limit is applied before Month changes and may lower DayOfMonth: a day of 31 becomes 30
    // when April is chosen. The month is the list index plus one.
    LimitDaysInMonth(ComboBoxMonth->currentIndex() + 1);
    Month = std::uint16_t(ComboBoxMonth->currentIndex() + 1);
}

void TFormEdit::CheckBoxDayClick(int tag)
{
    if (Updating)
        return;
    // For example, tag 2 (Monday) sets or clears bit 1, value 2, to match its box.
    const std::uint32_t flag = 1u << (tag - 1);
    DayFlags = CheckBoxDays[tag - 1]->isChecked() ? DayFlags | flag : DayFlags & ~flag;
}

void TFormEdit::CheckBoxAlarmClick()
{
    const bool alarm = CheckBoxAlarm->isChecked();
    // Turning the alarm off unticks the sound-file and repeat choices but keeps the file name in
    // its box.
    if (!alarm) {
        CheckBoxWAV->setChecked(false);
        CheckBoxRepeat->setChecked(false);
    }
    for (QWidget* control : {static_cast<QWidget*>(CheckBoxWAV), static_cast<QWidget*>(EditWAVFile),
                             static_cast<QWidget*>(ButtonChooseWAV), static_cast<QWidget*>(CheckBoxRepeat)})
        control->setEnabled(alarm);
}

void TFormEdit::CheckBoxClearRestartClick()
{
    const bool clearRestart = CheckBoxClearRestart->isChecked();
    // Turning Clear & Restart off unticks Send Setup and Update Time; the setup file name stays.
    if (!clearRestart) {
        CheckBoxSendSetup->setChecked(false);
        CheckBoxUpdateTime->setChecked(false);
    }
    for (QWidget* control : {static_cast<QWidget*>(CheckBoxUpdateTime), static_cast<QWidget*>(CheckBoxSendSetup),
                             static_cast<QWidget*>(EditSetupFile)})
        control->setEnabled(clearRestart);
}

// Each of these handlers ticks its matching choice on any text change, so typing a phone number
// selects modem contact.
void TFormEdit::EditPhoneNumberChange() { RadioButtonModem->setChecked(true); }
void TFormEdit::EditNetworkNumberChange() { CheckBoxNetwork->setChecked(true); }
void TFormEdit::EditSetupChange() { CheckBoxSendSetup->setChecked(true); }
void TFormEdit::EditWAVFileChange() { CheckBoxWAV->setChecked(true); }

void TFormEdit::EditNetworkNumberExit()
{
    // toInt of an empty text or of zeros gives 0, so leaving the box without a real number unticks
    // Network.
    if (EditNetworkNumber->text().toInt() == 0)
        CheckBoxNetwork->setChecked(false);
}

void TFormEdit::ButtonBrowseProgramClick()
{
    platform::ui::DialogRequest request;
    request.title = QStringLiteral("Select Program to Run");
    request.filter = QStringLiteral("All Files (*)");
    const QString text = EditCommandLine->text();
    // The typed text is made absolute and split at its last slash into the dialog's folder and
    // file name: "/opt/app/run" gives folder "/opt/app/" and name "run". A text ending in a slash
    // gets that slash back, so it splits into the folder and an empty name.
    if (!text.isEmpty()) {
        const QString path = QFileInfo(text).absoluteFilePath() + (text.endsWith(u'/') ? QStringLiteral("/") : QString());
        const qsizetype lastSlash = path.lastIndexOf(u'/');
        request.folder = path.left(lastSlash + 1);
        request.fileName = path.mid(lastSlash + 1);
    }
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    // The chosen path replaces the whole command line, dropping any parameters typed after the
    // program.
    if (answer.accepted)
        EditCommandLine->setText(QFileInfo(answer.path).absoluteFilePath());
}

void TFormEdit::ButtonBrowseFolderClick()
{
    EditStartupFolder->setText(BrowseForFolder(QStringLiteral("Choose Startup Folder"), EditStartupFolder->text()));
}

// A cancelled choice keeps the initial text.
QString TFormEdit::BrowseForFolder(const QString& title, const QString& initialFolder)
{
    QString start = initialFolder;
    // A trailing slash is dropped only from texts longer than three characters, so short roots
    // such as "/" keep theirs.
    if (start.size() > 3 && start.endsWith(u'/'))
        start.chop(1);
    const QString chosen = platform::ui::getExistingDirectory(this, title, start);
    return chosen.isEmpty() ? initialFolder : chosen;
}

void TFormEdit::ButtonChooseWAVClick()
{
    // An empty result means no file was chosen and the box keeps its text. A chosen file also
    // ticks Use Sound File through the text-change handler.
    const QString file = platform::ui::getOpenFileName(
        this, QStringLiteral("Select Sound File to Use"), QString(),
        QStringLiteral("Wave File (*.wav);;Video File (*.avi);;Midi File (*.mid);;All Files (*)"));
    if (!file.isEmpty())
        EditWAVFile->setText(file);
}

kestrum_opts_t TFormEdit::kestrumOptions() const
{
    kestrum_opts_t options;
    options.downloadAll = CheckBoxDloadAll->isChecked();
    options.clearRestart = CheckBoxClearRestart->isChecked();
    options.updateTime = CheckBoxUpdateTime->isChecked();
    options.modemContact = RadioButtonModem->isChecked();
    options.phoneNumber = EditPhoneNumber->text();
    // The number counts only while Network is ticked; otherwise 0 is stored.
    options.networkNo = CheckBoxNetwork->isChecked() ? EditNetworkNumber->text().toInt() : 0;
    options.runMinimized = CheckBoxKestrumMinimized->isChecked();
    options.sendSetup = CheckBoxSendSetup->isChecked();
    options.setupFile = EditSetupFile->text();
    return options;
}

// Kestrum's program file, a blank, then the options, each of which starts with its own blank.
void TFormEdit::ButtonConvertClick()
{
    // The options are read from the Kestrum box as it stands, before the action changes.
    const kestrum_opts_t options = kestrumOptions();
    RadioGroupAction->setItemIndex(TypeRunProgram);
    EditCommandLine->setText(kestrumFile_ + u' ' + BuildKestrumCommandLine(options));
    // The Kestrum minimized choice carries over to the program's.
    CheckBoxMinimized->setChecked(CheckBoxKestrumMinimized->isChecked());
}

void TFormEdit::ButtonHelpClick() { showHelp(HelpContextEditor); }

void TFormEdit::ButtonCancelClick() { reject(); }

void TFormEdit::refuse(const QString& text, QWidget* focus)
{
    showMessage(text, TollinCaption, MB_OK);
    // Focus returns to the control the message is about.
    focus->setFocus();
}

// An empty start-up folder becomes the program's folder; a folder that was typed must exist.
bool TFormEdit::takeProgramOptions(program_opts_t& options)
{
    // Only the program part of the command line is checked; the parameters after it are not.
    const QString programFile = SplitCommandLine(EditCommandLine->text()).programFile;
    if (!programExists(programFile)) {
        refuse(QStringLiteral("You have entered an invalid Command Line. A program or file must already exist before "
                              "it can be selected here"),
               EditCommandLine);
        return false;
    }
    if (EditStartupFolder->text().isEmpty()) {
        // Takes the text before the program's last slash: "/opt/app/run" gives "/opt/app". A bare
        // name, or a file directly under "/", gives an empty folder, since the index is clamped to
        // 0.
        EditStartupFolder->setText(programFile.left(std::max<qsizetype>(programFile.lastIndexOf(u'/'), 0)));
    } else if (!QFileInfo(EditStartupFolder->text()).isDir()) {
        refuse(QStringLiteral("You have entered an invalid Startup File Folder. A folder must already exist before it "
                              "can be selected here"),
               EditStartupFolder);
        return false;
    }
    // The start-up folder box may have been filled above, so both texts are read only after the
    // checks.
    options.commandLine = EditCommandLine->text();
    options.startUpFolder = EditStartupFolder->text();
    options.runMinimized = CheckBoxMinimized->isChecked();
    return true;
}

void TFormEdit::ButtonOKClick()
{
    // Validation stops at the first failure and leaves the dialog open, with focus on the control
    // at fault.
    if (EditName->text().isEmpty()) {
        refuse(QStringLiteral("The Schedule Name box is empty. Please enter a name for this scheduled event"), EditName);
        return;
    }
    // Starting from the copy keeps every field the form does not edit, including the settings of
    // the two actions not chosen.
    tollin::event e = editing_;
    switch (RadioGroupAction->itemIndex()) {
    case TypeReminder:
        e.reminder.message = MemoMessage->toPlainText();
        e.reminder.soundAlarm = CheckBoxAlarm->isChecked();
        e.reminder.playWAV = CheckBoxWAV->isChecked();
        e.reminder.repeatAlarm = CheckBoxRepeat->isChecked();
        e.reminder.WAVFile = EditWAVFile->text();
        break;
    case TypeRunProgram:
        if (!takeProgramOptions(e.program))
            return;
        break;
    // Any action index other than reminder and program is taken as the Kestrum action.
    default:
        e.kestrum = kestrumOptions();
        break;
    }
    e.inUse = true;
    e.enabled = CheckBoxEnabled->isChecked();
    e.name = EditName->text();
    e.type = std::uint8_t(RadioGroupAction->itemIndex());
    e.frequency = std::int8_t(RadioGroupFrequency->itemIndex());
    e.minute = Minute;
    e.hour = Hour;
    e.dayOfMonth = DayOfMonth;
    e.dayFlags = DayFlags;
    e.month = Month;
    e.year = Year;
    // The edits are dropped here: an event that has left the list comes back only with a changed
    // schedule.
    if (eventGone_ && sameSchedule(e, editing_)) {
        accept(); // it has run: nothing to keep
        return;
    }
    e.lastOccurrence = lastRunKept(e);
    // A new event goes to slot table_.count(), one past the last counted slot.
    const int slot = storesNew_ ? table_.count() : slot_;
    if (!table_.SaveEvent(slot, e))
        return; // the list shows what the file holds, with the runs made meanwhile; the editor stays open to try again
    // The list row is refreshed and the dialog closed only after a successful save.
    rows_.UpdateEventRow(slot);
    accept();
}

// The last run stays while the schedule does, so that an event that ran a moment ago does not run again; an
// event that ran and left the list while the dialog was open keeps its run under its new schedule as well.
double TFormEdit::lastRunKept(const tollin::event& stored) const
{
    // goneRanAt_ is the ranAt that EventDeleted received; it is 0 or less when the event left
    // without running.
    if (eventGone_)
        return goneRanAt_;
    // A new event, or one whose schedule differs from the table's current entry, starts with no
    // last run. Comparing with table_[slot_] rather than editing_ picks up the most recent run,
    // including runs made while the dialog was open.
    if (storesNew_ || !sameSchedule(stored, table_[slot_]))
        return 0;
    return table_[slot_].lastOccurrence;
}

} // namespace tollin
