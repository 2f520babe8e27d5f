/*
 * Builds the status window and fills it from the logger model `MarlotModel`. `CreateControls` lays
 * out fixed-position caption and value rows with `AddRow`, which records each value label's
 * caption in `captions_` so `PlaceRow` can later move or hide both together. `Update` reads the
 * lock state once and runs the show steps in order: lock-dependent controls of other windows, log
 * status, modes, clock colours and text, start, intervals, memory and identity. It then restarts
 * the one-second timer and applies the energy-logger layout last. Between status replies
 * `TimerMlTimeTimer` advances the model's own clock fields, and closing the window stops that
 * timer.
 */
#include "TFormInfo.h"

#include "TFormChannelEdit.h"
#include "TFormMlSettings.h"
#include "kestrum/core/forms/FormPositions.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/DayTime.h"
#include "platform/FloatText.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <cmath>

TFormInfo* FormInfo = nullptr;

namespace {

const QString PositionsPrefix = QStringLiteral("InfoForm");
// Period of `TimerMlTime`, matching the one-second step that `TimerMlTimeTimer` adds to the
// model's clock.
constexpr int ClockTickMs = 1000;
// Largest clock difference, in rounded milliseconds, that `ShowClockColours` still shows in the
// normal colour.
constexpr int ClockToleranceMs = 10000;
// With log status '1', a `RunCount` above this disables the Start button.
constexpr int MaxRunsBeforeFull = 98;

// String ids for `langText`; `TextUnknown` is also the initial text of every value label.
constexpr int TextUnknown = 972;
constexpr int TextStart = 670;
constexpr int TextStop = 672;

// The window's own palette colours for the status text.
const QColor Blue(0x00, 0x00, 0xFF);
const QColor Green(0x00, 0x80, 0x00);
const QColor Fuchsia(0xFF, 0x00, 0xFF);
const QColor Red(0xFF, 0x00, 0x00);

// Rows are placed by hand in their groups: energy loggers move some of them up.
constexpr int RowHeight = 16;
constexpr int FirstRowTop = 16;
constexpr int CaptionLeft = 8;
constexpr int CaptionWidth = 72;
constexpr int ValueLeft = 82;
constexpr int ValueWidth = 96;
constexpr int GroupWidth = 186;

// Top of a row inside its group, e.g. row 2 sits at 16 + 2 × 16 = 48.
constexpr int rowTop(int row) { return FirstRowTop + row * RowHeight; }

// Where the rows of the log and miscellaneous groups sit for an energy logger.
constexpr int EnergyStatusTop = 24;
constexpr int EnergyModeTop = 40;
constexpr int EnergySerialTop = 48;
constexpr int EnergyFirmwareTop = 64;

QString text(int id) { return langText(id); }

// A code's word from a table of (code, string id) pairs; "Unknown" for a code the table does not hold.
QString codeWord(char code, std::initializer_list<std::pair<char, int>> words)
{
    // Linear search; with duplicate codes the first pair wins.
    for (const auto& [known, id] : words) {
        if (known == code)
            return text(id);
    }
    return text(TextUnknown);
}

void setTextColour(QWidget* label, const QColor& colour)
{
    // Only `WindowText` is changed in a copy of the label's own palette, so other colours of the
    // label stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The application's text colour, used to undo an earlier red.
QColor normalTextColour() { return QApplication::palette().color(QPalette::WindowText); }

// One decimal with the pattern "0.0", followed by a V.
QString voltsText(float volts) { return platform::formatFloat(volts, u"0.0") + u'V'; }

// Reads a fixed-size char field up to its first NUL or its full size, so a field that fills every
// byte is still read within bounds.
QString fixedText(const char* field, size_t size) { return QString::fromLatin1(field, qstrnlen(field, size)); }

// Without a password window the settings count as unlocked.
bool locked() { return FormPassword && FormPassword->ProtectionState == TFormPassword::Locked; }

void setSettingsOKEnabled(bool enabled)
{
    // The settings window's OK is changed only when that window exists.
    if (FormMlSettings)
        FormMlSettings->ButtonOK->setEnabled(enabled);
}

} // namespace

TFormInfo::TFormInfo(QWidget* parent)
    : QDialog(parent)
{
    // A fixed-size top-level window that stays above the others and keeps its minimize and close
    // buttons.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    CreateControls();
    // The timer is created stopped; only `Update` starts it.
    TimerMlTime = new platform::ui::IntervalTimer(this);
    TimerMlTime->setEnabled(false);
    TimerMlTime->setInterval(ClockTickMs);
    connect(TimerMlTime, &platform::ui::IntervalTimer::timeout, this, &TFormInfo::TimerMlTimeTimer);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormInfo::ButtonCloseClick);
    connect(ButtonRefresh, &QPushButton::clicked, this, &TFormInfo::ButtonRefreshClick);
    // Runs after the controls exist, so the restored position applies to the finished window.
    FormCreate();
}

TFormInfo::~TFormInfo()
{
    // The clock is stopped before the window's place is written.
    TimerMlTime->setEnabled(false);
    WriteFormPositions(this, PositionsPrefix, StoredPlace::PlaceOnly);
}

void TFormInfo::CreateControls()
{
    // Group height follows its row count, e.g. 3 rows give rowTop(3) + 6 = 70.
    const auto group = [this](int titleId, int left, int top, int rows) {
        auto* box = new QGroupBox(text(titleId), this);
        box->setGeometry(left, top, GroupWidth, rowTop(rows) + 6);
        return box;
    };
    GroupLog = group(937, 8, 4, 3);
    LogStatus = AddRow(GroupLog, 885, rowTop(0));
    LogMode = AddRow(GroupLog, 879, rowTop(1));
    LogTrigger = AddRow(GroupLog, 889, rowTop(2));
    GroupTimeDate = group(887, 8, 76, 4);
    RealTime = AddRow(GroupTimeDate, 886, rowTop(0));
    RealDate = AddRow(GroupTimeDate, 872, rowTop(1));
    StartTime = AddRow(GroupTimeDate, 864, rowTop(2));
    StartDate = AddRow(GroupTimeDate, 863, rowTop(3));
    GroupMisc = group(878, 8, 164, 5);
    BatVolts = AddRow(GroupMisc, 871, rowTop(0));
    ExtSupp = AddRow(GroupMisc, 873, rowTop(1));
    Model = AddRow(GroupMisc, 880, rowTop(2));
    SerialNo = AddRow(GroupMisc, 882, rowTop(3));
    Version = AddRow(GroupMisc, 874, rowTop(4));
    GroupMemory = group(847, 202, 4, 6);
    MemMax = AddRow(GroupMemory, 888, rowTop(0));
    MemSize = AddRow(GroupMemory, 876, rowTop(1));
    MemUsed = AddRow(GroupMemory, 890, rowTop(2));
    MemFree = AddRow(GroupMemory, 875, rowTop(3));
    MemMode = AddRow(GroupMemory, 879, rowTop(4));
    MemSource = AddRow(GroupMemory, 883, rowTop(5));
    // The caption of the memory-source row, looked up from the pairing `AddRow` just recorded.
    LabelMemSource = captions_.value(MemSource);
    GroupIntervals = group(843, 202, 124, 2);
    LogInt = AddRow(GroupIntervals, 877, rowTop(0));
    ScanInt = AddRow(GroupIntervals, 962, rowTop(1));
    GroupRunText = group(814, 202, 180, 2);
    // Replaces the height the helper computed for two rows (54) with 72.
    GroupRunText->setFixedHeight(72);
    RunText = new QLineEdit(GroupRunText);
    RunText->setReadOnly(true);
    // The read-only run text spans the group minus both margins: 186 − 16 = 170.
    RunText->setGeometry(CaptionLeft, FirstRowTop + 4, GroupWidth - 2 * CaptionLeft, 22);
    RunText->setText(text(TextUnknown));
    ButtonRefresh = new QPushButton(text(881), this);
    ButtonRefresh->setGeometry(202, 262, 88, 25);
    ButtonRefresh->setDefault(true);
    ButtonClose = new QPushButton(text(905), this);
    ButtonClose->setGeometry(300, 262, 88, 25);
    setFixedSize(396, 296);
}

QLabel* TFormInfo::AddRow(QGroupBox* group, int captionId, int top)
{
    // Each row is a caption plus a value label that starts as "Unknown"; only the value label is
    // returned, and `captions_` keeps the link to its caption.
    auto* caption = new QLabel(text(captionId), group);
    caption->setGeometry(CaptionLeft, top, CaptionWidth, RowHeight);
    auto* value = new QLabel(text(TextUnknown), group);
    value->setGeometry(ValueLeft, top, ValueWidth, RowHeight);
    captions_.insert(value, caption);
    return value;
}

void TFormInfo::FormCreate()
{
    setWindowTitle(text(884));
    ReadFormPositions(this, PositionsPrefix);
}

void TFormInfo::Update()
{
    // Computed once so both follow steps see the same lock state.
    const bool unlocked = !locked();
    FollowLockState(unlocked);
    const bool energyMode = FormMain && FormMain->EnergyMode;
    // Called only for an energy logger and only when the `EnergyLogger` object exists, before the
    // status is shown.
    if (energyMode && EnergyLogger)
        EnergyLogger->EnableForLogStatus();
    ShowLogStatus();
    FollowLogStatus(unlocked);
    ShowModes();
    // Colours are set before the clock text is written.
    ShowClockColours();
    ShowClock();
    ShowStart();
    ShowIntervals();
    ShowMemory();
    ShowSupplyAndIdentity();
    TimerMlTime->setEnabled(false); // restarts the count
    TimerMlTime->setEnabled(true);
    // Runs last, so in energy mode the logger name replaces the run text that
    // `ShowSupplyAndIdentity` just wrote.
    LayOutFor(energyMode);
}

// The phone list's editing controls and the lock's own indicators, then Start/Stop once no refresh after a
// start is pending.
void TFormInfo::FollowLockState(bool unlocked)
{
    // The phone list's add, edit and delete buttons and menu items are enabled only while
    // unlocked.
    if (FormPhoneList) {
        for (QToolButton* button : {FormPhoneList->SpeedButtonAdd, FormPhoneList->SpeedButtonEdit, FormPhoneList->SpeedButtonDelete})
            button->setEnabled(unlocked);
        for (QAction* item : {FormPhoneList->Add2, FormPhoneList->Edit2, FormPhoneList->Delete2})
            item->setEnabled(unlocked);
    }
    if (FormPassword)
        FormPassword->UpdateLockIndicators();
    // Start/Stop and the Log menu item are re-enabled only when the main window's log refresh
    // timer is idle; otherwise they stay as they are, and `FollowLogStatus` may still disable the
    // button.
    if (FormMain && !FormMain->TimerRefreshLog->isRunning()) {
        FormMain->BitBtnLog->setEnabled(true);
        FormMain->Log1->setEnabled(true);
    }
}

void TFormInfo::ShowLogStatus()
{
    struct StatusLook {
        char code;
        int textId;
        QColor colour;
    };
    // Status codes '0' to '4'. Code '4' has an invalid colour and keeps the label's previous
    // colour, as does an unknown code, which shows "Unknown".
    static const StatusLook looks[] = {
        {'0', 410, Blue}, {'1', 407, Green}, {'2', 412, Fuchsia}, {'3', 406, Red}, {'4', 408, QColor()},
    };
    const char status = MarlotModel->LogStatus;
    for (const StatusLook& look : looks) {
        if (look.code != status)
            continue;
        LogStatus->setText(text(look.textId));
        if (look.colour.isValid())
            setTextColour(LogStatus, look.colour);
        return;
    }
    LogStatus->setText(text(TextUnknown));
}

// The main window's logging commands and the settings window's OK. An unknown status leaves them as they are.
void TFormInfo::FollowLogStatus(bool unlocked)
{
    if (!FormMain)
        return;
    TFormMain& main = *FormMain;
    const auto showLogButton = [&main](QStyle::StandardPixmap glyph, int captionId) {
        main.BitBtnLog->setIcon(main.style()->standardIcon(glyph));
        main.BitBtnLog->setText(text(captionId));
    };
    // Status '0' and '1' offer Start, while '2' and '3' offer Stop and lock the settings.
    switch (MarlotModel->LogStatus.load()) {
    case '0':
        showLogButton(QStyle::SP_MediaPlay, TextStart);
        main.BitBtnClear->setEnabled(false);
        if (unlocked)
            setSettingsOKEnabled(true);
        main.Log1->setChecked(false);
        main.ClearMemory1->setEnabled(false);
        // Open is enabled only once the model holds a real name; otherwise it keeps its state.
        if (MarlotModel->Name != text(TextUnknown))
            main.Open1->setEnabled(true);
        break;
    case '1':
        showLogButton(QStyle::SP_MediaPlay, TextStart);
        // Memory mode '1' or too many runs disables Start; otherwise the button keeps the enabled
        // state `FollowLockState` may have set.
        if (MarlotModel->MemMode == '1' || MarlotModel->RunCount > MaxRunsBeforeFull)
            main.BitBtnLog->setEnabled(false);
        main.BitBtnClear->setEnabled(unlocked);
        setSettingsOKEnabled(unlocked);
        main.ClearMemory1->setEnabled(unlocked);
        main.Log1->setChecked(false);
        main.Open1->setEnabled(false);
        break;
    case '2':
    case '3':
        main.Log1->setChecked(true);
        showLogButton(QStyle::SP_MediaStop, TextStop);
        main.BitBtnClear->setEnabled(false);
        setSettingsOKEnabled(false);
        // The channel editor is closed while the logger is logging.
        if (FormChannelEdit)
            FormChannelEdit->close();
        main.ClearMemory1->setEnabled(false);
        main.Open1->setEnabled(false);
        break;
    default:
        break;
    }
}

// The memory mode, trigger and log mode in words, and the memory sizes.
void TFormInfo::ShowModes()
{
    MemMode->setText(codeWord(MarlotModel->MemMode, {{'0', 403}, {'1', 402}}));
    LogTrigger->setText(codeWord(MarlotModel->ExtTrig, {{'0', 953}, {'1', 409}, {'2', 411}, {'3', 398}, {'4', 399}}));
    LogMode->setText(codeWord(MarlotModel->LogMode, {{'0', 405}, {'1', 401}, {'2', 373}, {'3', 404}, {'4', 400}}));
    // A total of 0 is shown as "Unknown" instead of a number.
    MemMax->setText(MarlotModel->TotalMemory == 0 ? text(TextUnknown) : QString::number(MarlotModel->TotalMemory));
    MemSize->setText(QString::number(MarlotModel->MemoryInUse));
}

void TFormInfo::ShowClock()
{
    RealTime->setText(platform::formatHms(MarlotModel->RealTime));
    RealDate->setText(platform::dateToString(MarlotModel->RealDate));
}

void TFormInfo::ShowStart()
{
    StartTime->setText(platform::formatHms(MarlotModel->StartTime));
    StartDate->setText(platform::dateToString(MarlotModel->StartDate));
}

// The logger's clock shows red when it is more than ten seconds from the PC's time of day, its date when it
// is not the PC's date.
void TFormInfo::ShowClockColours()
{
    const platform::DayTime now = platform::now();
    // Both times are fractions of a day, so the product is milliseconds. For example, 12 s apart
    // is 12/86400 of a day, which gives 12000 ms, more than 10000, so the clock shows red.
    const double offMs = std::abs(MarlotModel->RealTime - platform::timePart(now)) * platform::MSecsPerDay;
    setTextColour(RealTime, std::llround(offMs) > ClockToleranceMs ? Red : normalTextColour());
    // `floor` keeps only the whole day number, so only the date is compared.
    const bool otherDate = std::floor(MarlotModel->RealDate) != std::floor(platform::datePart(now));
    setTextColour(RealDate, otherDate ? Red : normalTextColour());
}

QString TFormInfo::LogIntervalText(const TMarlot& model)
{
    // For example, with `FastDigits` 2 and a 0.25 s interval, "00:00:00" plus the separator and
    // "250" is cut to 11 characters, "00:00:00.25". Digits 3 keep 12 characters and any other
    // value keeps 10.
    QString interval = platform::formatHms(model.LogInt);
    if (model.FastLogging == 0)
        return interval;
    const int msec = platform::decodeDateTime(model.LogInt).msec;
    interval += QLocale().decimalPoint() + QStringLiteral("%1").arg(msec, 3, 10, QLatin1Char('0'));
    const int length = model.FastDigits == 2 ? 11 : model.FastDigits == 3 ? 12 : 10;
    return interval.left(length);
}

void TFormInfo::ShowIntervals()
{
    LogInt->setText(LogIntervalText(*MarlotModel));
    ScanInt->setText(platform::formatHms(MarlotModel->ScanInt));
}

void TFormInfo::ShowMemory()
{
    MemUsed->setText(QString::number(MarlotModel->MemoryUsed));
    MemFree->setText(QString::number(MarlotModel->MemoryFree));
}

void TFormInfo::ShowSupplyAndIdentity()
{
    BatVolts->setText(voltsText(MarlotModel->BatVolts));
    ExtSupp->setText(voltsText(MarlotModel->ExtSupp));
    Model->setText(MarlotModel->Name);
    // Padded on the left to 11 characters, and a longer serial is cut to 11.
    SerialNo->setText(QString::asprintf("%11.11s", fixedText(MarlotModel->SerialNo, sizeof MarlotModel->SerialNo).toLatin1().constData()));
    // Firmware with one decimal.
    Version->setText(QString::asprintf("%1.1f", double(MarlotModel->Firmware)));
    RunText->setText(fixedText(MarlotModel->RunText, sizeof MarlotModel->RunText));
}

// An energy logger has no trigger, external supply, sample interval, battery or memory source, and shows its
// name where a logger shows its run text; the window goes back to the full layout for the next logger.
void TFormInfo::LayOutFor(bool energyMode)
{
    const bool full = !energyMode;
    // Rows passed `true` stay visible in both layouts and only move.
    PlaceRow(LogStatus, energyMode ? EnergyStatusTop : rowTop(0), true);
    PlaceRow(LogMode, energyMode ? EnergyModeTop : rowTop(1), true);
    PlaceRow(LogTrigger, rowTop(2), full);
    PlaceRow(BatVolts, rowTop(0), full);
    PlaceRow(ExtSupp, rowTop(1), full);
    PlaceRow(Model, rowTop(2), full);
    PlaceRow(SerialNo, energyMode ? EnergySerialTop : rowTop(3), true);
    PlaceRow(Version, energyMode ? EnergyFirmwareTop : rowTop(4), true);
    PlaceRow(MemSource, rowTop(5), full);
    PlaceRow(ScanInt, rowTop(1), full);
    // Energy mode also renames the run-text group and the window title. The other path restores
    // their language texts.
    GroupRunText->setTitle(energyMode ? QStringLiteral("Logger Name") : text(814));
    if (energyMode)
        RunText->setText(MarlotModel->Name);
    setWindowTitle(energyMode ? QStringLiteral("Logger Status") : text(884));
}

void TFormInfo::PlaceRow(QLabel* value, int top, bool shown)
{
    // Every value passed here was made by `AddRow`, so it has a caption.
    QLabel* caption = captions_.value(value);
    for (QLabel* label : {caption, value}) {
        label->move(label->x(), top);
        label->setVisible(shown);
    }
}

// The clock runs on by a second from the last status reply, across midnight into the next date.
void TFormInfo::TimerMlTimeTimer()
{
    // Adding one second to date plus time and splitting the result again carries the clock across
    // midnight, e.g. 23:59:59 becomes 00:00:00 on the next date. The result is written back to the
    // model so the next tick goes on from it.
    const platform::DayTimeParts next =
        platform::decodeDateTime(MarlotModel->RealDate + MarlotModel->RealTime + 1.0 / 86400.0);
    MarlotModel->RealDate = platform::encodeDate(next.year, next.month, next.day);
    MarlotModel->RealTime = platform::encodeTime(next.hour, next.minute, next.second);
    ShowClock();
}

// Only requests a new status; this handler writes no label.
void TFormInfo::ButtonRefreshClick() { MarlotModel->RequestStatus(); }

void TFormInfo::ButtonCloseClick()
{
    // Stopping the timer keeps the model's clock from advancing while the window is hidden.
    TimerMlTime->setEnabled(false);
    hide();
}

// Escape and the close box hide the window through the Close path instead of the base `reject`.
void TFormInfo::reject() { ButtonCloseClick(); }
