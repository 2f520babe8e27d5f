// OK of the logger settings window: the entries are checked, then sent to the logger in one batch with a
// status request after it; the report of the settings the logger adjusted runs when that pass has ended.

#include "TFormChannels.h"
#include "TFormInfo.h"
#include "TFormMlSettings.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/TaskWord.h"
#include "kestrum/link/forms/TFormComms.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>

#include <cmath>
#include <cstring>

namespace {

// Text numbers passed to langText for the two sample interval warnings, shown by
// CheckSampleInterval and ButtonOKClick.
constexpr int TextNoSampleInterval = 361;
constexpr int TextSampleTooLong = 362;
// A range whose Type is this character marks an event channel, and QueueChannelRefresh reads each
// such channel back.
constexpr uint8_t EventRangeType = '<';
constexpr double SecondDays = 1.0 / 86400.0;

// Registry key that StoreCoefficients opens to write the four coefficients.
const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

// The three numbers fieldsText prints: hour, minute and second for a time, or day, month and
// two-digit year for a date.
struct ClockFields {
    int first = 0, second = 0, third = 0;
};

ClockFields timeFields(const QTime& time) { return {time.hour(), time.minute(), time.second()}; }
ClockFields dateFields(const QDate& date) { return {date.day(), date.month(), TMarlot::TwoDigitYear(date.year())}; }

// Queues a command letter with the text's bytes as its data; every settings command passes false,
// and only the closing 'O' in ButtonOKClick passes true.
void queueText(char letter, const QByteArray& text)
{
    MarlotModel->QueueCommand(letter, int(text.size()), reinterpret_cast<const uint8_t*>(text.constData()), false);
}

// Each field is printed with at least two digits and leading zeros, so 9, 5 and 0 with
// "%2.2u:%2.2u:%2.2u" give "09:05:00".
QByteArray fieldsText(const char* format, const ClockFields& fields)
{
    return QString::asprintf(format, unsigned(fields.first), unsigned(fields.second), unsigned(fields.third)).toLatin1();
}

// Inclusive range for one coefficient, with the error text shown when the entry falls outside it.
struct CoefficientCheck {
    double low, high;
    const char* message;
};
// Ordered A to D, matching the edits in ReadSpecialEntries and the positions in
// SpecialEntries::coefficients.
const CoefficientCheck CoefficientChecks[] = {
    {-100, 0, "Coefficient A must be between -100 and 0."},
    {0.001, 0.01, "Coefficient B must be between 0.001 and 0.01."},
    {100, 500, "Coefficient C must be between 100 and 500."},
    {100, 400, "Coefficient D must be between 100 and 400."},
};

// Each coefficient is written as the raw bytes of its double under its own value name; if the key
// does not open, nothing is written and nothing is reported from here.
void StoreCoefficients(const std::array<double, 4>& coefficients)
{
    platform::Registry registry;
    if (!registry.openKey(SettingsKey, false))
        return;
    const char* names[] = {"BrenlowCoeffA", "BrenlowCoeffB", "BrenlowCoeffC", "BrenlowCoeffD"};
    for (size_t i = 0; i < coefficients.size(); ++i) {
        QByteArray bytes(sizeof(double), '\0');
        std::memcpy(bytes.data(), &coefficients[i], sizeof(double));
        registry.writeBinary(QString::fromLatin1(names[i]), bytes);
    }
}

} // namespace

// The main entries gathered by ReadEntries and sent by QueueSettings.
struct TFormMlSettings::Entries {
    std::optional<std::pair<QTime, QDate>> realClock; // only when the clock is to be set
    QTime startTime;
    QDate startDate;
    // In fast mode only seconds and tenths are filled; otherwise hours, minutes and seconds are
    // filled and tenths stay 0.
    int logHours = 0, logMinutes = 0, logSeconds = 0, logTenths = 0;
    double logInterval = 0; // fractions of a day, for the check against the sample interval
    double sampleInterval = 0;
};

// Only the fields for the current SpecialMode are filled; the others stay zero.
struct TFormMlSettings::SpecialEntries {
    int scanStartHour = 0, scanStopHour = 0;
    std::array<double, 4> coefficients{};
};

void TFormMlSettings::ButtonOKClick()
{
    // Refused while a transfer runs, before anything counts as sent; the entries stay for a later OK. The
    // coefficient table of the special kind changes what the readings mean.
    const LoggerChange change = MarlotModel->SpecialMode == 2 ? LoggerChange::Readings : LoggerChange::Settings;
    if (FormComms && !FormComms->LoggerMayChange(change))
        return;
    // The delay values go into DelayTags before any check, so they are kept even when a later
    // check stops this OK.
    const auto delays = DelaySpinEdits();
    for (size_t i = 0; i < delays.size(); ++i)
        DelayTags[i] = delays[i]->value();
    // A pending Auto Set is redone here, so the start pickers hold its result before ReadEntries
    // reads them.
    if (AutoSetPending)
        ButtonAutoSetClick();
    // When the tenths digit at position 9 of the masked log interval is 0, fast mode is dropped,
    // so the interval is read as a normal time.
    if (CheckBoxFastInterval->isChecked() && platform::ui::maskedText(EditLogInt).mid(9, 1) == u"0")
        CheckBoxFastInterval->setChecked(false);
    if (!CheckSampleInterval())
        return;
    // A negative itemIndex, meaning no rounding choice, is stored as 0.
    Core->RoundingIndex = uint8_t(std::max(RadioRounding->itemIndex(), 0));
    const std::optional<Entries> entries = ReadEntries();
    if (!entries)
        return;
    // Without hardware alarms, the log interval must be at least twice the sample interval; a 10 s
    // log interval with a 6 s sample interval is refused.
    if (!MarlotModel->AlarmsAvailable && entries->logInterval < 2 * entries->sampleInterval) {
        MsgBox->Show(langText(TextSampleTooLong), MsgBoxStyle::MB_ICONWARNING);
        return;
    }
    // The special entries are checked before anything is queued, so a wrong one sends nothing.
    const std::optional<SpecialEntries> special = ReadSpecialEntries();
    if (!special)
        return;
    // Queue order: settings, channel read-back, special window or table, then the 'O' request
    // last.
    QueueSettings(*entries);
    QueueChannelRefresh();
    ApplySpecialEntries(*special);
    MarlotModel->QueueCommand('O', 0, nullptr, true);

    // ClockChanged is cleared, so a later OK sends the clock again only if it is changed again.
    Core->SettingsSent = true;
    ClockChanged = false;
    platform::ui::bringForward(*FormInfo);
    // Outside connection mode 1, both the button and the menu item that open this window are
    // disabled.
    if (Core->ConnectionMode != 1) {
        FormMain->SpButtonConfig->setEnabled(false);
        FormMain->MlSettings1->setEnabled(false);
    }
    accept();
}

// The averaging modes and loggers with hardware alarms need a sample interval; the others send none.
bool TFormMlSettings::CheckSampleInterval()
{
    const int mode = RadioLogMode->itemIndex();
    // Outside modes 1 and 4, on a logger without alarms, the field is set to zero; ReadEntries
    // then reads it, and QueueSettings sends it as 00:00:00.
    if (mode != 1 && mode != 4 && !MarlotModel->AlarmsAvailable) {
        EditScanInt->setText(platform::formatHms(0));
        return true;
    }
    double sample = 0;
    if (!ReadTimeEntry(platform::ui::maskedText(EditScanInt), sample))
        return false;
    // The sample is rounded to whole seconds, so 0.4 s counts as none and is refused on loggers
    // without alarms; with alarms a zero sample passes.
    if (std::llround(sample / SecondDays) == 0 && !MarlotModel->AlarmsAvailable) {
        MsgBox->Show(langText(TextNoSampleInterval), MsgBoxStyle::MB_ICONWARNING);
        return false;
    }
    return true;
}

std::optional<TFormMlSettings::Entries> TFormMlSettings::ReadEntries()
{
    Entries entries;
    // realClock is filled only when ClockChanged is set, so QueueSettings sends 'j' and 'l' only
    // then.
    if (ClockChanged)
        entries.realClock = {DateTimePickerRealTime->time(), DateTimePickerRealDate->date()};
    entries.startTime = DateTimePickerStartTime->time();
    entries.startDate = DateTimePickerStartDate->date();
    const QString logText = platform::ui::maskedText(EditLogInt);
    if (FastMode()) {
        // A position past the end of the text, or a non-digit, reads as 0; a seconds digit of 5
        // and a tenths digit of 3 give 5.3 * SecondDays, so the fast interval stays within 0 to
        // 9.9 s.
        const auto digit = [&logText](int at) { return at < logText.size() ? std::max(logText.at(at).digitValue(), 0) : 0; };
        entries.logSeconds = digit(7);
        entries.logTenths = digit(9);
        entries.logInterval = (entries.logSeconds + entries.logTenths / 10.0) * SecondDays;
    } else {
        if (!ReadTimeEntry(logText, entries.logInterval))
            return std::nullopt;
        const platform::DayTimeParts parts = platform::decodeDateTime(entries.logInterval);
        entries.logHours = parts.hour;
        entries.logMinutes = parts.minute;
        entries.logSeconds = parts.second;
    }
    if (!ReadTimeEntry(platform::ui::maskedText(EditScanInt), entries.sampleInterval))
        return std::nullopt;
    return entries;
}

// The scan window's hours, or the four coefficients with their ranges.
std::optional<TFormMlSettings::SpecialEntries> TFormMlSettings::ReadSpecialEntries()
{
    SpecialEntries special;
    if (MarlotModel->SpecialMode == 1) {
        double start = 0;
        double stop = 0;
        // Only the hour of each entry is kept, so 07:45 becomes 7.
        if (!ReadTimeEntry(platform::ui::maskedText(MaskEditStart), start)
            || !ReadTimeEntry(platform::ui::maskedText(MaskEditStop), stop))
            return std::nullopt;
        special.scanStartHour = platform::decodeDateTime(start).hour;
        special.scanStopHour = platform::decodeDateTime(stop).hour;
    } else if (MarlotModel->SpecialMode == 2) {
        const QLineEdit* edits[] = {EditCoeffA, EditCoeffB, EditCoeffC, EditCoeffD};
        for (size_t i = 0; i < special.coefficients.size(); ++i) {
            // Reading stops at the first coefficient that does not convert, after ReadNumberEntry
            // has beeped and shown its text.
            if (!ReadNumberEntry(edits[i]->text(), special.coefficients[i]))
                return std::nullopt;
        }
        // The ranges are checked only once all four have been read; the first one out of range
        // shows its own message, so B = 0.02 shows B's text.
        for (size_t i = 0; i < special.coefficients.size(); ++i) {
            const CoefficientCheck& check = CoefficientChecks[i];
            if (special.coefficients[i] < check.low || special.coefficients[i] > check.high) {
                MsgBox->Show(QString::fromLatin1(check.message), MsgBoxStyle::MB_ICONERROR);
                return std::nullopt;
            }
        }
    }
    return special;
}

// The clock (when it is to be set), the start, the intervals and the status and mode record.
void TFormMlSettings::QueueSettings(const Entries& entries)
{
    if (entries.realClock) {
        // 'j' and 'l' carry the clock's time and date; 'k' and 'm' carry the start's.
        queueText('j', fieldsText("%2.2u:%2.2u:%2.2u", timeFields(entries.realClock->first)));
        queueText('l', fieldsText("%2.2u/%2.2u/%2.2u", dateFields(entries.realClock->second)));
    }
    queueText('k', fieldsText("%2.2u:%2.2u:%2.2u", timeFields(entries.startTime)));
    queueText('m', fieldsText("%2.2u/%2.2u/%2.2u", dateFields(entries.startDate)));
    QByteArray interval = fieldsText("%2.2u:%2.2u:%2.2u", {entries.logHours, entries.logMinutes, entries.logSeconds});
    // Only loggers with one fraction digit get the tenths; those with more get whole seconds.
    if (MarlotModel->FastDigits == 1)
        interval += QString::asprintf(".%1.1u", unsigned(entries.logTenths)).toLatin1();
    queueText('n', interval);
    const platform::DayTimeParts sample = platform::decodeDateTime(entries.sampleInterval);
    // The sample interval is sent to whole seconds; any fraction of a second is dropped.
    queueText('i', fieldsText("%2.2u:%2.2u:%2.2u", {sample.hour, sample.minute, sample.second}));
    queueText('a', StatusRecord());
}

QByteArray TFormMlSettings::StatusRecord() const
{
    // '0' without the external trigger; otherwise '1' to '4' for the checked button, in the order
    // records, runs, alarm records, alarm runs, and a later checked button overrides an earlier
    // one.
    char trigger = '0';
    if (CheckExtTrig->isChecked()) {
        const QRadioButton* buttons[] = {RadioTrigRecords, RadioTrigRuns, RadioAlarmRecords, RadioAlarmRuns};
        for (int i = 0; i < 4; ++i) {
            if (buttons[i]->isChecked())
                trigger = char('1' + i);
        }
    }
    // Sensor times from 100 seconds on give tens characters above '9', as the logger reads them.
    const int sensor = CSpinEditSensorTime->value();
    // Eleven characters: status, memory mode digit, trigger, log mode digit, four-digit memory
    // size, two sensor characters, date format, and a buttons flag that is '0' when the box is
    // checked; a memory size of 512 gives "0512".
    QByteArray record;
    record += MarlotModel->LogStatus.load();
    record += char('0' + RadioMemMode->itemIndex());
    record += trigger;
    record += char('0' + RadioLogMode->itemIndex());
    record += QString::asprintf("%4.4u", unsigned(CSpinEditMemSize->value())).toLatin1();
    // For example 125 seconds gives char('0' + 12), which is '<', followed by '5'.
    record += char('0' + sensor / 10);
    record += char('0' + sensor % 10);
    record += char(MarlotModel->DateFormat);
    record += CheckBoxButtons->isChecked() ? '0' : '1';
    return record;
}

// Channels change with the log mode's event class and with triggered records: they are read back, the last
// channel and every event channel, and channel editing waits for that.
void TFormMlSettings::QueueChannelRefresh()
{
    // LogMode is held as a character, so '2' and above match radio index 2 and above.
    const bool eventBefore = MarlotModel->LogMode >= '2';
    const bool eventAfter = RadioLogMode->itemIndex() >= 2;
    const bool recordsBefore = MarlotModel->ExtTrig == '1';
    const bool recordsAfter = CheckExtTrig->isChecked() && RadioTrigRecords->isChecked();
    // Nothing is read back when neither the event class nor triggered records change.
    if (eventBefore == eventAfter && recordsBefore == recordsAfter)
        return;
    if (FormChannels) {
        FormChannels->ChannelsCurrent = false;
        FormChannels->UpdateCommands();
    }
    const auto queueChannel = [](int channel) {
        const uint8_t data = uint8_t(channel);
        MarlotModel->QueueCommand('c', 1, &data, false);
    };
    // The last channel is queued first; if it is also an event channel, the loop queues it a
    // second time.
    queueChannel(MarlotModel->NoChannels - 1);
    // The loop is skipped when Channels is null.
    for (int channel = 0; MarlotModel->Channels && channel < MarlotModel->NoChannels; ++channel) {
        if (MarlotModel->Ranges[MarlotModel->Channels[channel].MinHdwRange].Type == EventRangeType)
            queueChannel(channel);
    }
    FormComms->TaskWord = TaskWord::UpdateChannelInfo;
    MarlotModel->QueueCommand('G', 0, nullptr, false);
}

void TFormMlSettings::ApplySpecialEntries(const SpecialEntries& special)
{
    if (MarlotModel->SpecialMode == 1) {
        MarlotModel->ScanStartHour = special.scanStartHour;
        MarlotModel->ScanStopHour = special.scanStopHour;
        // Four data bytes in the order start hour, 0, stop hour, 0, so a window from 7 to 19 gives
        // {7, 0, 19, 0}.
        const uint8_t window[] = {uint8_t(special.scanStartHour), 0, uint8_t(special.scanStopHour), 0};
        MarlotModel->QueueCommand('o', 4, window, false);
    } else if (MarlotModel->SpecialMode == 2) {
        // The model gets the coefficients before they are stored and sent, so they hold for this
        // run whatever the store does.
        MarlotModel->CoeffA = special.coefficients[0];
        MarlotModel->CoeffB = special.coefficients[1];
        MarlotModel->CoeffC = special.coefficients[2];
        MarlotModel->CoeffD = special.coefficients[3];
        settingswrite::storeOrAsk([&special] { StoreCoefficients(special.coefficients); },
                                  QStringLiteral("The coefficients apply until Kestrum ends."));
        MarlotModel->SendBrenlowTable();
    }
}
