/*
 * A dialog that edits the logger's clock, start time, log and sample intervals, log and memory
 * modes, and name. On OK it sends them as buffered command records through FormComms. Times are
 * platform::DayTime values, counted in days. Pickers set by the program have their signals
 * blocked, so their change handlers see only user edits: ClockChanged decides whether the clock is
 * sent, and AutoSetPending decides whether OK repeats Auto Set from the moment of OK. The memory
 * mode chooses between a stop time and a duration. Both are turned into thousands of bytes using
 * the log interval and BytesPerScan.
 */
#include "TFormEnergySettings.h"

#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/ui/DialogSpinKeys.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/HelpContext.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/TabPage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>

TFormEnergySettings* FormEnergySettings = nullptr;

namespace {

constexpr int TextTitle = 668, TextTimeAndDate = 866, TextStartTime = 864, TextStartDate = 863, TextDays = 817,
              TextHours = 842, TextMins = 851, TextResetDelay = 833, TextIntervals = 843, TextLogInterval = 844,
              TextSampleInterval = 858, TextMinimum = 836, TextLogMode = 845, TextInterval = 831,
              TextAverage = 823, TextOK = 954, TextCancel = 902, TextHelp = 925, TextNoSampleInterval = 361,
              TextSampleTooLong = 362;

// These are the radio group item indexes. The same indexes become the mode record's digits as '0'
// plus the index.
constexpr int IntervalMode = 0, AverageMode = 1;
constexpr int StopWhenFull = 0, Continuous = 1;
constexpr int MaxNameLength = 20;
constexpr int MaxMemoryThousands = 9999; // the mode record's field has four digits
constexpr double SecondsPerDay = 86400.0;
// Seconds in each ComboBoxDuration unit, in UnitNames order. A month counts as 31 days (2678400 =
// 31 × 86400) and a year as 365 days.
constexpr qint64 UnitSeconds[] = {1, 60, 3600, 86400, 604800, 2678400, 31536000};
const char* const UnitNames[] = {"Seconds", "Minutes", "Hours", "Days", "Weeks", "Months", "Years"};
constexpr int TimeDatePage = 0;
constexpr int TimeDateHelp = 4210, IntervalsHelp = 3940;

// DayTime counts days, so a number of seconds is divided by 86400. For example, seconds(60) is
// 1/1440 of a day.
platform::DayTime seconds(double count) { return count / SecondsPerDay; }

// QString::arg fills the lowest marker first: %1 to %3 get the zero-padded fields and %4 gets the
// locale separator. hms(0, 1, 0) gives "00:01:00" when the separator is ':'.
QString hms(int hours, int minutes, int secs)
{
    const QChar separator = platform::timeSeparator();
    return QStringLiteral("%1%4%2%4%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(separator);
}

QTime clockOf(platform::DayTime value)
{
    const platform::DayTimeParts parts = platform::decodeDateTime(value);
    return QTime(parts.hour, parts.minute, parts.second);
}

QDate dateOf(platform::DayTime value)
{
    const platform::DayTimeParts parts = platform::decodeDateTime(value);
    return QDate(parts.year, parts.month, parts.day);
}

platform::DayTime dayTime(const QDate& date, const QTime& time)
{
    return platform::encodeDate(date.year(), date.month(), date.day())
           + platform::encodeTime(time.hour(), time.minute(), time.second());
}

// "hh:mm:ss" and "dd/mm/yy" as the logger takes them.
QByteArray clockField(platform::DayTime value)
{
    const platform::DayTimeParts t = platform::decodeDateTime(value);
    char text[16];
    // Each field is padded to two digits, so the eight bytes taken hold, for example, "09:05:00".
    std::snprintf(text, sizeof text, "%2.2u:%2.2u:%2.2u", unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return QByteArray(text, 8);
}

QByteArray dateField(platform::DayTime value)
{
    const platform::DayTimeParts d = platform::decodeDateTime(value);
    char text[16];
    std::snprintf(text, sizeof text, "%2.2u/%2.2u/%2.2u", unsigned(d.day), unsigned(d.month),
                  unsigned(TMarlot::TwoDigitYear(d.year)));
    return QByteArray(text, 8);
}

void send(char letter, const QByteArray& data)
{
    // The record length passed is the data's size plus three, the same rule the energy logger uses
    // for its own buffered records.
    FormComms->BufferCommand(int(data.size()) + 3, letter, reinterpret_cast<const uint8_t*>(data.constData()));
}

// The pickers set by the program: their change signals are the user's edits.
void setQuietly(QTimeEdit* picker, const QTime& time)
{
    const QSignalBlocker quiet(picker);
    picker->setTime(time);
}

void setQuietly(QDateEdit* picker, const QDate& date)
{
    const QSignalBlocker quiet(picker);
    picker->setDate(date);
}

} // namespace

TFormEnergySettings::TFormEnergySettings(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(langText(TextTitle));
    PageMarlot = new QTabWidget(this);
    platform::ui::addTabPage(PageMarlot, CreateTimeDatePage(), langText(TextTimeAndDate));
    platform::ui::addTabPage(PageMarlot, CreateModeIntPage(), langText(TextIntervals));
    auto* nameGroup = new QGroupBox(QStringLiteral("Logger Name"), this);
    EditName = new QLineEdit(nameGroup);
    EditName->setMaxLength(MaxNameLength);
    auto* nameLayout = new QHBoxLayout(nameGroup);
    nameLayout->addWidget(new QLabel(QStringLiteral("Name:"), nameGroup));
    nameLayout->addWidget(EditName);
    ButtonOK = new QPushButton(langText(TextOK), this);
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(langText(TextCancel), this);
    ButtonHelp = new QPushButton(langText(TextHelp), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {ButtonOK, ButtonCancel, ButtonHelp})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageMarlot);
    layout->addWidget(nameGroup);
    layout->addLayout(buttons);

    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
    // This runs after both pages are built, because it reads their pickers, boxes and buttons.
    SetHelpContexts();
}

void TFormEnergySettings::SetHelpContexts()
{
    const std::pair<QWidget*, int> contexts[] = {
        {this, 3850}, {PageMarlot, 3880}, {PageMarlot->widget(0), 3890}, {PageMarlot->widget(1), 3890},
        {DateTimePickerRealTime, 4260}, {DateTimePickerRealDate, 4250}, {DateTimePickerStartTime, 4300},
        {DateTimePickerStartDate, 4290}, {GroupDelayGen, 3860}, {CSpinEditDays, 4230}, {CSpinEditHours, 4230},
        {CSpinEditMins, 4230}, {ButtonResetDelay, 4240}, {ButtonAutoSet, 4220}, {EditLogInt, 4050},
        {EditScanInt, 4070}, {ButtonMinimum, 4080}, {RadioLogMode, 4060}, {ButtonOK, 1190}, {ButtonCancel, 1160},
        {ButtonHelp, 1180}};
    for (const auto& [widget, context] : contexts)
        platform::ui::setHelpContext(widget, context);
}

void TFormEnergySettings::ButtonHelpClick()
{
    // Help opens the topic of the page now shown, not the focused widget's context.
    showApplicationHelp(PageMarlot->currentIndex() == TimeDatePage ? TimeDateHelp : IntervalsHelp);
}

QWidget* TFormEnergySettings::CreateTimeDatePage()
{
    auto* page = new QWidget(this);
    const auto timeEdit = [page] {
        auto* edit = new QTimeEdit(page);
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        return edit;
    };
    const auto dateEdit = [page] {
        auto* edit = new QDateEdit(page);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return edit;
    };
    DateTimePickerRealTime = timeEdit();
    DateTimePickerRealDate = dateEdit();
    DateTimePickerStartTime = timeEdit();
    DateTimePickerStartDate = dateEdit();
    DateTimePickerStopTime = timeEdit();
    DateTimePickerStopDate = dateEdit();
    LabelStopTime = new QLabel(QStringLiteral("Stop Time:"), page);
    LabelStopDate = new QLabel(QStringLiteral("Stop Date:"), page);
    LabelDuration = new QLabel(QStringLiteral("Duration: "), page);
    CSpinEditDuration = new platform::ui::SpinEdit(page);
    CSpinEditDuration->setLimits(0, 0);
    ComboBoxDuration = new QComboBox(page);
    // Items are added in UnitNames order, so a combo index is both a Duration unit and an index
    // into UnitSeconds.
    for (const char* unit : UnitNames)
        ComboBoxDuration->addItem(QLatin1String(unit));
    ButtonAutoSet = new QPushButton(QStringLiteral("&Auto Set Times and Dates"), page);

    GroupDelayGen = new QGroupBox(QStringLiteral("Start Delay"), page);
    // The group and its three delay boxes are watched by eventFilter.
    GroupDelayGen->installEventFilter(this);
    CSpinEditDays = new platform::ui::SpinEdit(GroupDelayGen);
    CSpinEditDays->setLimits(0, 99);
    CSpinEditHours = new platform::ui::SpinEdit(GroupDelayGen);
    CSpinEditHours->setLimits(0, 23);
    CSpinEditMins = new platform::ui::SpinEdit(GroupDelayGen);
    CSpinEditMins->setLimits(0, 59);
    for (platform::ui::SpinEdit* box : {CSpinEditDays, CSpinEditHours, CSpinEditMins})
        box->installEventFilter(this);
    ButtonResetDelay = new QPushButton(langText(TextResetDelay), GroupDelayGen);
    auto* delay = new QHBoxLayout(GroupDelayGen);
    delay->addWidget(new QLabel(langText(TextDays), GroupDelayGen));
    delay->addWidget(CSpinEditDays);
    delay->addWidget(new QLabel(langText(TextHours), GroupDelayGen));
    delay->addWidget(CSpinEditHours);
    delay->addWidget(new QLabel(langText(TextMins), GroupDelayGen));
    delay->addWidget(CSpinEditMins);
    delay->addWidget(ButtonResetDelay);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Logger Time:"), DateTimePickerRealTime);
    form->addRow(QStringLiteral("Logger Date:"), DateTimePickerRealDate);
    form->addRow(langText(TextStartTime), DateTimePickerStartTime);
    form->addRow(langText(TextStartDate), DateTimePickerStartDate);
    form->addRow(LabelStopTime, DateTimePickerStopTime);
    form->addRow(LabelStopDate, DateTimePickerStopDate);
    auto* duration = new QHBoxLayout;
    duration->addWidget(CSpinEditDuration);
    duration->addWidget(ComboBoxDuration);
    form->addRow(LabelDuration, duration);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(ButtonAutoSet);
    layout->addWidget(GroupDelayGen);

    // A user edit of the logger's clock marks it to be sent and cancels a pending Auto Set. An
    // edit of the start only cancels the Auto Set.
    for (QDateTimeEdit* clock : std::initializer_list<QDateTimeEdit*>{DateTimePickerRealTime, DateTimePickerRealDate})
        connect(clock, &QDateTimeEdit::dateTimeChanged, this, [this] {
            ClockChanged = true;
            AutoSetPending = false;
        });
    for (QDateTimeEdit* start : std::initializer_list<QDateTimeEdit*>{DateTimePickerStartTime, DateTimePickerStartDate})
        connect(start, &QDateTimeEdit::dateTimeChanged, this, [this] { AutoSetPending = false; });
    connect(ButtonAutoSet, &QPushButton::clicked, this, [this] { ButtonAutoSetClick(); });
    connect(ButtonResetDelay, &QPushButton::clicked, this, [this] { ButtonResetDelayClick(); });
    return page;
}

QWidget* TFormEnergySettings::CreateModeIntPage()
{
    auto* page = new QWidget(this);
    EditLogInt = new QLineEdit(page);
    // The escaped zeros are literal, so only hours and minutes of the log interval are typed.
    platform::ui::setEditMask(EditLogInt, u"99:99:\\0\\0;1;0");
    EditScanInt = new QLineEdit(page);
    platform::ui::setEditMask(EditScanInt, u"99:99:99;1;0");
    // RadioLogModeClick decides whether the sample box is enabled.
    EditScanInt->setEnabled(false);
    ButtonMinimum = new QPushButton(langText(TextMinimum), page);
    RadioLogMode = new platform::ui::RadioGroup(langText(TextLogMode), page);
    RadioLogMode->setItems({langText(TextInterval), langText(TextAverage)});
    RadioMemMode = new platform::ui::RadioGroup(QStringLiteral("Memory Mode"), page);
    RadioMemMode->setItems({QStringLiteral("&Stop When Full"), QStringLiteral("&Continuous")});
    auto* form = new QFormLayout;
    form->addRow(langText(TextLogInterval), EditLogInt);
    form->addRow(langText(TextSampleInterval), EditScanInt);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(ButtonMinimum);
    layout->addWidget(RadioLogMode);
    layout->addWidget(RadioMemMode);
    connect(ButtonMinimum, &QPushButton::clicked, this, [this] { ButtonMinimumClick(); });
    connect(RadioLogMode, &platform::ui::RadioGroup::itemIndexChanged, this, [this] { RadioLogModeClick(); });
    connect(RadioMemMode, &platform::ui::RadioGroup::itemIndexChanged, this, [this] { RadioMemModeClick(); });
    return page;
}

void TFormEnergySettings::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

// A click on the Start Delay group itself leaves the times to the delay; the delay boxes take the dialog's keys.
bool TFormEnergySettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GroupDelayGen) {
        if (event->type() == QEvent::MouseButtonPress)
            AutoSetPending = false;
        return QDialog::eventFilter(watched, event);
    }
    auto* box = qobject_cast<QAbstractSpinBox*>(watched);
    // Spin boxes pass their keys to filterDialogSpinKey along with OK and Cancel. Other events go
    // on to the dialog.
    return (box && platform::ui::filterDialogSpinKey(box, event, ButtonOK, ButtonCancel))
           || QDialog::eventFilter(watched, event);
}

void TFormEnergySettings::FormShow()
{
    const TMarlot& model = *MarlotModel;
    AutoSetPending = false;
    // A locked password state disables OK whatever the log status.
    const bool locked = FormPassword && FormPassword->ProtectionState == TFormPassword::Locked;
    const char status = model.LogStatus;
    // Only status '0' or '4' lets the modes change. Status '1' also allows sending settings.
    const bool modesOpen = status == '0' || status == '4';
    const bool settable = modesOpen || status == '1';
    RadioLogMode->setEnabled(modesOpen);
    RadioMemMode->setEnabled(modesOpen);
    ButtonOK->setEnabled(settable && !locked);

    ShownLogInt = model.LogInt;
    PageMarlot->setCurrentIndex(0);
    ShowLogInterval();
    EditScanInt->setText(platform::formatHms(model.ScanInt));
    {
        // The index is set without its signal and the handler is then called once directly, so the
        // handler runs even when the index has not changed.
        const QSignalBlocker quietLog(RadioLogMode);
        RadioLogMode->setItemIndex(model.LogMode - '0');
    }
    RadioLogModeClick(); // the sample interval box follows the logger's mode
    // LogMode and MemMode are digit characters, so subtracting '0' gives the radio index.
    RadioMemMode->setItemIndex(model.MemMode - '0');
    RadioMemModeClick();
    SetClock(model.RealDate + model.RealTime);
    SetStart(model.StartDate + model.StartTime);
    // With an unusable log interval the stop pickers keep their old values, after the error
    // message.
    if (const auto stop = StopTimeFor(model.MemoryInUse))
        SetStop(*stop);
    // Values loaded from the model are not counted as a clock change.
    ClockChanged = false;
    // delays_ holds the delay saved at the last OK and is restored on every show.
    CSpinEditDays->setValue(delays_[0]);
    CSpinEditHours->setValue(delays_[1]);
    CSpinEditMins->setValue(delays_[2]);
    EditName->setText(model.Name);
}

void TFormEnergySettings::ShowLogInterval()
{
    EditLogInt->setText(ShownLogInt >= seconds(1) ? platform::formatHms(ShownLogInt) : hms(0, 0, 1));
}

platform::DayTime TFormEnergySettings::StartTime() const
{
    return dayTime(DateTimePickerStartDate->date(), DateTimePickerStartTime->time());
}

void TFormEnergySettings::SetClock(platform::DayTime now)
{
    setQuietly(DateTimePickerRealTime, clockOf(now));
    setQuietly(DateTimePickerRealDate, dateOf(now));
}

void TFormEnergySettings::SetStart(platform::DayTime start)
{
    setQuietly(DateTimePickerStartTime, clockOf(start));
    setQuietly(DateTimePickerStartDate, dateOf(start));
}

void TFormEnergySettings::SetStop(platform::DayTime stop)
{
    // The stop pickers have no change handlers, so they are set with their signals left on.
    DateTimePickerStopTime->setTime(clockOf(stop));
    DateTimePickerStopDate->setDate(dateOf(stop));
}

void TFormEnergySettings::ConversionError(const QString& text) const
{
    QApplication::beep();
    MsgBox->Show(QStringLiteral("'%1' is not a valid time").arg(text), MsgBoxStyle::MB_ICONERROR);
}

// An interval box as a time; nothing, after the beep and the message, when it holds none.
std::optional<platform::DayTime> TFormEnergySettings::ReadInterval(const QLineEdit* box) const
{
    // The masked text must split into exactly three integer fields that tryEncodeTime accepts.
    // Otherwise the user is told and nothing is returned. For example, "00:01:00" reads as 1/1440
    // of a day.
    const QString text = platform::ui::maskedText(box);
    const QStringList parts = text.split(platform::timeSeparator());
    bool ok = parts.size() == 3;
    int fields[3] = {};
    for (int i = 0; ok && i < 3; ++i)
        fields[i] = parts[i].trimmed().toInt(&ok);
    platform::DayTime value = 0;
    if (!ok || !platform::tryEncodeTime(fields[0], fields[1], fields[2], 0, value)) {
        ConversionError(text);
        return std::nullopt;
    }
    return value;
}

// The log interval where something is divided by it: 00:00 takes the conversion error's path.
std::optional<platform::DayTime> TFormEnergySettings::LogIntervalForDivision() const
{
    const auto interval = ReadInterval(EditLogInt);
    // An interval that failed to read has already been reported. Only a readable interval under
    // one second gets a second message here.
    if (interval && *interval < seconds(1)) {
        ConversionError(platform::ui::maskedText(EditLogInt));
        return std::nullopt;
    }
    return interval;
}

std::optional<platform::DayTime> TFormEnergySettings::StopTimeFor(int memory) const
{
    const auto interval = LogIntervalForDivision();
    if (!interval)
        return std::nullopt;
    // The stop is the start plus one log interval per scan the memory holds. For example, 6000
    // bytes at 20 bytes per scan is 300 scans, so a one-minute interval stops 300 minutes after
    // the start.
    return StartTime() + *interval * double(memory / EnergyLogger->BytesPerScan());
}

void TFormEnergySettings::RadioMemModeClick()
{
    // Continuous logging has no stop time, so it shows a duration instead of the stop pickers.
    const bool continuous = RadioMemMode->itemIndex() == Continuous;
    for (QWidget* stop : std::initializer_list<QWidget*>{DateTimePickerStopTime, DateTimePickerStopDate, LabelStopTime, LabelStopDate})
        stop->setVisible(!continuous);
    for (QWidget* duration : std::initializer_list<QWidget*>{LabelDuration, CSpinEditDuration, ComboBoxDuration})
        duration->setVisible(continuous);
    if (continuous)
        ShowDuration();
}

std::optional<TFormEnergySettings::Duration> TFormEnergySettings::DurationOf(platform::DayTime length)
{
    // The largest fitting unit wins. 400 days gives 1 year; 100 days gives 3 months, since months
    // need more than two; 14 days gives 2 weeks; 35 or 45 days stay as days. Under a day, 5 h 20
    // min gives 5 hours and 1 h 30 min gives 90 minutes. Zero gives nothing, and the boxes keep
    // their values.
    const long long days = std::llround(platform::datePart(length));
    if (const long long years = days / 365; years > 0)
        return Duration{int(years), Years};
    if (const long long months = days / 30; months > 2)
        return Duration{int(months), Months};
    if (days > 0)
        return days % 7 == 0 && days < 30 ? Duration{int(days / 7), Weeks} : Duration{int(days), Days};
    const platform::DayTimeParts clock = platform::decodeDateTime(length);
    if (clock.hour > 1)
        return Duration{clock.hour, Hours};
    if (clock.hour == 1)
        return Duration{clock.minute + 60, Minutes};
    if (clock.minute > 0)
        return Duration{clock.minute, Minutes};
    if (clock.second > 0)
        return Duration{clock.second, Seconds};
    return std::nullopt;
}

void TFormEnergySettings::ShowDuration()
{
    // The duration shown is how long the whole memory lasts from the start.
    const auto stop = StopTimeFor(MarlotModel->TotalMemory);
    if (!stop)
        return;
    if (const auto duration = DurationOf(*stop - StartTime())) {
        CSpinEditDuration->setValue(duration->value);
        ComboBoxDuration->setCurrentIndex(duration->unit);
    }
}

void TFormEnergySettings::RadioLogModeClick()
{
    const bool average = RadioLogMode->itemIndex() == AverageMode;
    // Interval mode on a logger without alarms has no sample interval, so the box stays disabled.
    if (!average && !MarlotModel->AlarmsAvailable) {
        EditScanInt->setEnabled(false);
        return;
    }
    EditScanInt->setEnabled(true);
    auto log = ReadInterval(EditLogInt);
    auto sample = log ? ReadInterval(EditScanInt) : std::nullopt;
    if (!log || !sample)
        return;
    // Switching to average with a zero sample sets the sample to half the log interval: 00:10:00
    // gives 00:05:00. A log interval under two seconds becomes two seconds, with a one-second
    // sample.
    if (average && *sample == 0) {
        if (*log >= seconds(2)) {
            sample = *log / 2;
        } else {
            log = seconds(2);
            sample = seconds(1);
        }
    }
    // Both boxes are rewritten even when nothing changed, which normalises their text.
    EditLogInt->setText(platform::formatHms(*log));
    EditScanInt->setText(platform::formatHms(*sample));
}

void TFormEnergySettings::ButtonMinimumClick()
{
    EditLogInt->setText(hms(0, 1, 0));
    EditScanInt->setText(hms(0, 0, 5));
}

void TFormEnergySettings::ButtonResetDelayClick()
{
    for (platform::ui::SpinEdit* box : {CSpinEditDays, CSpinEditHours, CSpinEditMins})
        box->setValue(0);
    AutoSetPending = false;
}

void TFormEnergySettings::ButtonAutoSetClick()
{
    // Both flags stay set until the user edits the clock, start or delay. SetClock and SetStart
    // are quiet, so they do not clear AutoSetPending.
    AutoSetPending = true;
    ClockChanged = true;
    const platform::DayTime now = platform::now();
    SetClock(now);
    // The delay is added in days. One day, 2 hours and 30 minutes gives 1 + 2/24 + 30/1440, about
    // 1.104 days.
    SetStart(now + CSpinEditDays->value() + CSpinEditHours->value() / 24.0 + CSpinEditMins->value() / 1440.0);
    if (const auto stop = StopTimeFor(MarlotModel->TotalMemory))
        SetStop(*stop);
}

// Thousands of bytes: the log intervals between start and stop, each a scan of every selected parameter.
std::optional<int> TFormEnergySettings::MemoryForStopTime() const
{
    const auto interval = LogIntervalForDivision();
    if (!interval)
        return std::nullopt;
    const platform::DayTime stop = dayTime(DateTimePickerStopDate->date(), DateTimePickerStopTime->time());
    // The small tolerance keeps a stop that is exactly n intervals away from being truncated to n
    // − 1 by rounding error. For example, 10:00 to 11:00 at one minute is 60 scans; at 20 bytes
    // per scan that is 1200 bytes, which stores as 1 thousand. A stop before the start clamps to
    // 0.
    const double scans = std::trunc((stop - StartTime()) / *interval + 0.0001);
    return int(std::clamp(scans * EnergyLogger->BytesPerScan() / 1000.0, 0.0, double(MaxMemoryThousands)));
}

std::optional<int> TFormEnergySettings::MemoryForDuration() const
{
    const auto interval = LogIntervalForDivision();
    if (!interval)
        return std::nullopt;
    const platform::DayTimeParts log = platform::decodeDateTime(*interval);
    // LogIntervalForDivision has ensured at least one second, so the divisor below is never zero.
    // Milliseconds are dropped.
    const qint64 logSeconds = qint64(log.hour) * 3600 + log.minute * 60 + log.second;
    const int unit = std::clamp(ComboBoxDuration->currentIndex(), 0, int(Years));
    const qint64 length = qint64(CSpinEditDuration->value()) * UnitSeconds[unit];
    // For example, one day at 20 bytes per scan and a 60-second interval gives 86400 × 20 / 60000
    // = 28, plus 1 makes 29. The result is capped at the logger's total memory and at four digits.
    const qint64 memory = length * EnergyLogger->BytesPerScan() / (logSeconds * 1000) + 1;
    return int(std::clamp<qint64>(std::min<qint64>(memory, MarlotModel->TotalMemory / 1000), 0, MaxMemoryThousands));
}

// Refused while a transfer runs, before anything is taken from the window; the entries stay for a later OK.
void TFormEnergySettings::ButtonOKClick()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Settings))
        return;
    TMarlot& model = *MarlotModel;
    // The delay is kept before any check can return, so the next show restores it even if this OK
    // is refused.
    delays_ = {CSpinEditDays->value(), CSpinEditHours->value(), CSpinEditMins->value()};
    // A pending Auto Set recomputes the clock, start and stop from the moment of OK.
    if (AutoSetPending)
        ButtonAutoSetClick();
    const bool average = RadioLogMode->itemIndex() == AverageMode;
    if (average || model.AlarmsAvailable) {
        const auto sample = ReadInterval(EditScanInt);
        if (!sample)
            return;
        if (*sample == 0 && !model.AlarmsAvailable) {
            MsgBox->Show(langText(TextNoSampleInterval), MsgBoxStyle::MB_ICONWARNING);
            return;
        }
    } else {
        // With no sample interval in use, the box is set to zero so the read below gives 0.
        EditScanInt->setText(platform::formatHms(0));
    }
    const platform::DayTime clock = dayTime(DateTimePickerRealDate->date(), DateTimePickerRealTime->time());
    const platform::DayTime start = StartTime();
    const auto log = ReadInterval(EditLogInt);
    const auto sample = log ? ReadInterval(EditScanInt) : std::nullopt;
    if (!log || !sample)
        return;
    // Without alarms the log interval must be at least twice the sample interval. A one-minute log
    // with a 40-second sample is refused.
    if (!model.AlarmsAvailable && *log < 2 * *sample) {
        MsgBox->Show(langText(TextSampleTooLong), MsgBoxStyle::MB_ICONWARNING);
        return;
    }
    const int memMode = RadioMemMode->itemIndex();
    const auto memory = memMode == Continuous ? MemoryForDuration() : MemoryForStopTime();
    if (!memory)
        return;

    // The clock goes out only after a user edit or Auto Set, so an unchanged dialog does not
    // overwrite the logger's clock.
    if (ClockChanged) {
        send('j', clockField(clock));
        send('l', dateField(clock));
    }
    send('k', clockField(start));
    send('m', dateField(start));
    // A FastDigits of 1 sends the log interval with a tenths digit as a ten-byte field; otherwise
    // the plain eight-byte time is sent.
    if (model.FastDigits == 1) {
        const platform::DayTimeParts t = platform::decodeDateTime(*log);
        char text[24];
        std::snprintf(text, sizeof text, "%2.2u:%2.2u:%2.2u.%1.1u", unsigned(t.hour), unsigned(t.minute),
                      unsigned(t.second), unsigned(t.msec));
        send('n', QByteArray(text, 10));
    } else {
        send('n', clockField(*log));
    }
    send('i', clockField(*sample));
    char memoryDigits[8];
    // The memory is sent as four zero-padded digits: 29 becomes "0029".
    std::snprintf(memoryDigits, sizeof memoryDigits, "%4.4d", *memory);
    QByteArray mode;
    // The mode record is, in order: the current status, the memory mode digit, '0', the log mode
    // digit, four memory digits, '0', '0', the date format and '0'. A negative radio index is sent
    // as '0'.
    mode.append(model.LogStatus.load()).append(char('0' + std::max(memMode, 0))).append('0');
    mode.append(char('0' + std::max(RadioLogMode->itemIndex(), 0))).append(memoryDigits, 4);
    mode.append('0').append('0').append(char(model.DateFormat)).append('0');
    send('a', mode);
    EnergyLogger->SetLoggerName(EditName->text());
    // The name record is followed by an 'O' request.
    send('O', {});

    // Cleared so a later OK does not resend the clock unless it is changed again.
    ClockChanged = false;
    FormMain->ShowStatusWindow();
    if (Core->ConnectionMode != 1) {
        FormMain->SpButtonConfig->setEnabled(false);
        FormMain->MlSettings1->setEnabled(false);
    }
    accept();
}
