// The configuration read chain and the command senders. Each step queues its queries and then a memory
// request 'G' as its trigger: the real 'G' reply (or, offline, the 'G' itself) runs DispatchTaskStep, which
// clears the task word and runs the next step.

#include "TMarlot.h"

#include "CommandData.h"
#include "MarlotHost.h"
#include "MarlotReplyHost.h"
#include "TaskWord.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/DayTime.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>

namespace {

// Reads a logger's configuration as a chain of steps and builds the commands that write settings
// back. CheckCfgCache chooses between the cached configuration and a full read. Each step ends in
// QueueTaskTrigger, and DispatchTaskStep maps the recorded task word to the next step. The order
// is basic channels, basic ranges, alarm probe or remaining alarms, EU hardware ranges, remaining
// ranges, then finish. The senders turn WorkingCopy and alarm programs into 'q', 's', 'w', 'j',
// 'l' and '$' commands, then start a refresh chain that reads the changed items back. Times held
// as fractions of a day leave as whole seconds or whole intervals.
constexpr int ConnectedTextId = 910;
constexpr int ChannelTextId = 903;
constexpr int UnknownTextId = 972;
// Range 1 marks a channel that uses its own EU range record, as EURangeHardware does in the
// decoders.
constexpr uint8_t UsingEURange = 1;
constexpr double SecondsPerDay = 86400.0;
// Four of these bytes stand in for an unset level in the start and stop alarm layout.
constexpr uint8_t NotSetByte = 255;
constexpr int BrenlowBlocks = 8;
constexpr int BrenlowBlockBytes = 64;
// The curve value at the reference temperature is scaled to this value, and every entry is clamped
// to BrenlowMaximum.
constexpr int BrenlowFullScale = 32000;
constexpr uint16_t BrenlowMaximum = 0x7FFF;

// A time in days as whole seconds, and as whole intervals of the given length (0 when there is none). Both count
// from the millisecond: most whole seconds, once divided into days, multiply back a hair short of themselves.
int64_t wholeMilliseconds(double days) { return std::llround(days * SecondsPerDay * 1000); }
// For example, one hour is 3600/86400 days. Multiplying back can give 3599.999…, which int() would
// cut to 3599, while the rounded 3600000 ms gives 3600.
int wholeSeconds(double days) { return int(wholeMilliseconds(days) / 1000); }
// For example, 30 s with a 10 s interval is 30000 / 10000 = 3. A delay of 25 s truncates to 2, and
// an interval of 0 gives 0.
int wholeIntervals(double days, double interval)
{
    const int64_t intervalMs = wholeMilliseconds(interval);
    return intervalMs > 0 ? int(wholeMilliseconds(days) / intervalMs) : 0;
}

} // namespace

// ---- The first contact ----

void TMarlot::CheckCfgCache()
{
    CfgWriteFailureTold = false;
    // The 'Y' is queued ahead of every other command of the first contact.
    QueueCommand('Y', 0, nullptr, false);
    FirmwareMatch = FirmwareMatches();
    ChecksumMatch = 0;
    // If the firmware and checksums match and the cache loads, the read ends here with no queries.
    // If only the checksums differ, the cache is loaded with argument 0 and the full read follows.
    // If the firmware differs, the idents are reset to the language text plus the channel's
    // 1-based number.
    if (FirmwareMatch) {
        ChecksumMatch = CfgChecksumsMatch();
        if (!ChecksumMatch) {
            LoadCfgCache(0);
        } else if (LoadCfgCache(1)) {
            FinishFromCache();
            return;
        }
    } else if (Channels) {
        for (int channel = 0; channel + 1 < NoChannels; ++channel) {
            Channels[channel].Ident = langText(ChannelTextId) + QStringLiteral(" %1").arg(channel + 1);
            Channels[channel].MeterGroup = 0;
        }
    }
    // A 'u' is queued for each used channel, then an 'r' for each channel.
    for (int used = 0; used < UsedChans; ++used)
        QueueChannelCommand('u', used);
    for (int channel = 0; channel < NoChannels; ++channel)
        QueueChannelCommand('r', channel);
    // A cache that matched but could not be read leaves the queries without a task.
    if (!(FirmwareMatch && ChecksumMatch))
        QueueTaskTrigger(TaskWord::GetBasicChannelInfo);
    else if (Host)
        Host->flushCommands();
}

// The cache held the whole configuration: the logger is known without a query.
void TMarlot::FinishFromCache()
{
    ConfigurationWhole = true;
    if (!Host)
        return;
    Host->flushCommands();
    Host->channelsKnown();
    // The host enables channel commands only when AlarmType is 5, the program scheme.
    Host->enableChannelCommands(AlarmType == 5);
    Host->showPanel(0, langText(ConnectedTextId) + QStringLiteral(" - Match"));
}

CommsStatus TMarlot::DispatchTaskStep(const uint8_t* /*data*/, int /*count*/)
{
    const int task = Replies().taskWord();
    // The word is cleared before the next step runs, because each step records its own task
    // through QueueTaskTrigger.
    Replies().setTaskWord(TaskWord::None);
    switch (task) {
    case TaskWord::GetBasicChannelInfo:
        RequestBasicRangeInfo();
        break;
    case TaskWord::GetBasicRangeInfo:
        // AlarmsAvailable is already set when channel records carried alarm blocks, and then the
        // probe is skipped.
        if (AlarmsAvailable)
            RequestEUHWRangesInfo();
        else
            ProbeAlarmInfo();
        break;
    case TaskWord::TryGettingAlarmInfo:
        // The probe's 'W' reply sets or clears AlarmsAvailable by its length.
        if (AlarmsAvailable)
            RequestRestOfAlarmInfo();
        else
            RequestEUHWRangesInfo();
        break;
    case TaskWord::GetRestOfAlarmInfo:
        RequestEUHWRangesInfo();
        break;
    case TaskWord::GetBasicEUHWRangesInfo:
        if (Host)
            Host->enableChannelCommands(AlarmType == 5);
        RequestRestOfRangeInfo();
        break;
    case TaskWord::GetRestOfRangeInfo:
        FinishConfigurationRead();
        break;
    case TaskWord::SendNewRangeInfo:
        RequestUpdatedChannelInfo();
        break;
    case TaskWord::SendNewAlarmPrograms:
        RequestUpdatedAlarmPrograms();
        break;
    case TaskWord::NewSetupOpened:
        RequestUpdatedChannelInfo();
        // This clears the flag that DecodeAlarmAck sets.
        SetupModified = 0;
        break;
    case TaskWord::UpdateChannelInfo:
        if (Host)
            Host->channelInfoUpdated();
        break;
    case TaskWord::UpdateAlarmPrograms:
        if (Host)
            Host->alarmProgramsUpdated();
        break;
    default:
        break;
    }
    return CommsResult::Success;
}

void TMarlot::RequestBasicRangeInfo()
{
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        const channelmodel& model = Channels[channel];
        // An EU channel whose record is unread gets a 'p'. Other channels above range 1 get a 'v'
        // for their range. Channels on range 0 are skipped.
        if (model.Range == UsingEURange && !model.EURead) {
            QueueChannelCommand('p', channel);
        } else if (model.Range > UsingEURange && RangeIndexUsable(model.Range) && !Ranges[model.Range].Read) {
            QueueChannelCommand('v', model.Range);
            // The flag is set when the query is queued rather than when the reply comes, so a
            // second channel on the same range queues nothing.
            Ranges[model.Range].Read = 1; // a range shared by channels is asked once
        }
    }
    QueueTaskTrigger(TaskWord::GetBasicRangeInfo);
}

void TMarlot::ProbeAlarmInfo()
{
    // Offline the 'W' runs at once, and it needs the task to stand.
    Replies().setTaskWord(TaskWord::TryGettingAlarmInfo);
    QueueChannelCommand('W', 0);
    QueueTaskTrigger(TaskWord::TryGettingAlarmInfo);
}

void TMarlot::RequestRestOfAlarmInfo()
{
    // In the program scheme, each unread program is queried. Otherwise each logging channel whose
    // alarm is unread is queried.
    if (AlarmsAvailable && AlarmType == 5) {
        for (int program = 0; program < AlarmProgramCount; ++program) {
            if (!AlarmPrograms[size_t(program)].Read)
                QueueChannelCommand('W', program);
        }
    } else if (AlarmsAvailable) {
        for (int channel = 0; Channels && channel + 1 < NoChannels; ++channel) {
            if (Channels[channel].Log && !Channels[channel].AlarmRead)
                QueueChannelCommand('W', channel);
        }
    }
    QueueTaskTrigger(TaskWord::GetRestOfAlarmInfo);
}

void TMarlot::RequestEUHWRangesInfo()
{
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        const channelmodel& model = Channels[channel];
        // This asks for the range under each EU channel, which RequestBasicRangeInfo never
        // queries.
        if (model.Range == UsingEURange && RangeIndexUsable(model.EUHWRange) && !Ranges[model.EUHWRange].Read) {
            QueueChannelCommand('v', model.EUHWRange);
            Ranges[model.EUHWRange].Read = 1;
        }
    }
    QueueTaskTrigger(TaskWord::GetBasicEUHWRangesInfo);
}

void TMarlot::RequestRestOfRangeInfo()
{
    // A range is queried only when it is unread and lies inside at least one channel's hardware
    // limits.
    for (int range = FirstRange; range <= LastKnownRange(); ++range) {
        if (!Ranges[size_t(range)].Read && RangeWithinSomeChannel(range))
            QueueChannelCommand('v', range);
    }
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        if (Channels[channel].EUAllowed && !Channels[channel].EURead)
            QueueChannelCommand('p', channel);
    }
    QueueTaskTrigger(TaskWord::GetRestOfRangeInfo);
}

void TMarlot::FinishConfigurationRead()
{
    ConfigurationWhole = true;
    if (Host)
        Host->channelsKnown();
    // A logger still named with the unknown text is handed to the host to be named before the
    // cache is saved.
    if (Name == langText(UnknownTextId) && Host)
        Host->nameNewLogger();
    SaveCfgCache();
}

// ---- Refreshes after new settings ----

void TMarlot::RequestUpdatedChannelInfo()
{
    for (int channel = 0; WorkingCopy && channel < NoChannels; ++channel) {
        const channelmodel& copy = WorkingCopy[channel];
        // The read-back mirrors what SendChannelSetup wrote: a 'c' for each changed channel, a 'p'
        // when it uses EU, and a 'W' for changed alarms.
        if (copy.Changed) {
            QueueChannelCommand('c', channel);
            if (copy.UsingEU)
                QueueChannelCommand('p', channel);
        }
        if (AlarmsAvailable && copy.AlarmChanged)
            QueueChannelCommand('W', channel);
    }
    QueueTaskTrigger(TaskWord::UpdateChannelInfo);
}

void TMarlot::RequestUpdatedAlarmPrograms()
{
    for (int program = 0; program < AlarmProgramCount; ++program) {
        // ProgramsSent holds the Changed flags that SendAlarmPrograms recorded.
        if (ProgramsSent[size_t(program)])
            QueueChannelCommand('W', program);
    }
    QueueTaskTrigger(TaskWord::UpdateAlarmPrograms);
}

// ---- Senders ----

void TMarlot::SendChannelSetup()
{
    if (!WorkingCopy || !Channels)
        return;
    // UsedChans is recounted from the Log flags of the working copy.
    UsedChans = 0;
    bool hardwareAlarmsChanged = false;
    for (int channel = 0; channel < NoChannels; ++channel) {
        const channelmodel& copy = WorkingCopy[channel];
        if (copy.Log)
            ++UsedChans;
        if (copy.Changed) {
            // The EU record is queued before the range setting. EURead is cleared so the record
            // counts as unread until it is read again.
            if (copy.UsingEU) {
                QueueEURangeSetting(channel, copy);
                Channels[channel].EURead = 0;
            }
            QueueRangeSetting(channel, copy);
        }
        if (!copy.AlarmChanged)
            continue;
        // Hardware alarms are sent to the logger, and only they cause the scan interval to be read
        // again. Without hardware alarms, the levels are copied into the model.
        if (AlarmsAvailable) {
            QueueChannelAlarm(channel, copy);
            hardwareAlarmsChanged = true;
        } else {
            AdoptSoftwareAlarms(Channels[channel], copy);
        }
    }
    EndSettingsBatch(hardwareAlarmsChanged, TaskWord::SendNewRangeInfo);
}

void TMarlot::SendAlarmPrograms(const std::array<AlarmProgramStruct, AlarmProgramCount>& programs)
{
    bool sent = false;
    for (int number = 0; number < AlarmProgramCount; ++number) {
        // Every flag is overwritten, so programs left unchanged in this batch are not read back.
        ProgramsSent[size_t(number)] = programs[size_t(number)].Changed;
        if (programs[size_t(number)].Changed) {
            QueueAlarmProgram(number, programs[size_t(number)]);
            sent = true;
        }
    }
    EndSettingsBatch(sent, TaskWord::SendNewAlarmPrograms);
}

// After a batch of settings: the scan interval is read again when alarms went to the logger, and the refresh
// task starts unless a task of the first contact (a lower number) is still running.
void TMarlot::EndSettingsBatch(bool alarmsSent, uint8_t task)
{
    if (alarmsSent)
        QueueCommand('I', 0, nullptr, false);
    const int pending = Replies().taskWord();
    // A larger pending word is a later refresh step; it is replaced by this task. An equal or
    // lower word belongs to a chain that is still running; the commands are only flushed, and that
    // chain's own 'G' carries on.
    if (pending == TaskWord::None || pending > task)
        QueueTaskTrigger(task);
    else if (Host)
        Host->flushCommands();
}

void TMarlot::QueueEURangeSetting(int channel, const channelmodel& copy)
{
    CommandData data;
    // The layout is channel, hardware range, type, decimals, then span, minimum, full scale and
    // six unit characters: 16 bytes, the length of a channel record.
    data.byte(channel).byte(copy.EUHWRange).byte(copy.EUType).byte(copy.EUDecimal);
    data.word(copy.EUSpan).word(copy.EUMin).word(copy.EUMaxVal).text(copy.EUUnits, 6);
    QueueCommand('q', data.size(), data.data(), false);
}

void TMarlot::QueueRangeSetting(int channel, const channelmodel& copy)
{
    // For example, a channel that is not logging sends 0, an EU channel sends 1, and any other
    // channel sends its own range.
    const int range = !copy.Log ? 0 : copy.UsingEU ? UsingEURange : copy.Range;
    CommandData data;
    data.byte(channel).byte(range);
    QueueCommand('s', data.size(), data.data(), false);
}

void TMarlot::QueueChannelAlarm(int channel, const channelmodel& copy)
{
    CommandData data;
    data.byte(channel);
    switch (AlarmType) {
    // The start and stop scheme sends 9 bytes in all. An unset side is sent as four 255 bytes
    // rather than as AlarmUnsetValue.
    case 1:
        if (copy.HighSet)
            data.word(copy.HighStart).word(copy.HighStop);
        else
            data.byte(NotSetByte).byte(NotSetByte).byte(NotSetByte).byte(NotSetByte);
        if (copy.LowSet)
            data.word(copy.LowStop).word(copy.LowStart);
        else
            data.byte(NotSetByte).byte(NotSetByte).byte(NotSetByte).byte(NotSetByte);
        break;
    case 2:
        data.word(copy.HighSet ? copy.HighStart : AlarmUnsetValue());
        data.word(copy.LowSet ? copy.LowStart : AlarmUnsetValue());
        break;
    case 3:
        data.byte(copy.HighSet ? 1 : 0).byte(copy.LowSet ? 1 : 0).word(copy.HighStart).word(copy.LowStart);
        // The delay is counted in ScanInt, or in LogInt when ScanInt is 0. The whole message is 17
        // bytes, the length DecodeChannelAlarm expects.
        data.byte(0).byte(0).word(wholeIntervals(copy.AlarmDelay, ScanInt != 0 ? ScanInt : LogInt)).zeros(6);
        break;
    case 6:
        data.word(wholeSeconds(copy.LogPeriod));
        break;
    default:
        return; // programs (5) and no scheme (0) have no per-channel setting
    }
    QueueCommand('w', data.size(), data.data(), false);
}

void TMarlot::QueueAlarmProgram(int number, const AlarmProgramStruct& program)
{
    // Program delays use EffectiveInterval, the same value DecodeAlarmProgram multiplies by.
    const double interval = EffectiveInterval();
    CommandData data;
    // One byte and ten words make 21 bytes, the program layout. AlarmPeriod2 is sent as it is
    // stored.
    data.byte(number).word(wholeSeconds(program.SetupTime)).word(program.HighAlarm1).word(program.LowAlarm1);
    data.word(wholeIntervals(program.AlarmDelay1, interval)).word(wholeSeconds(program.AlarmPeriod1));
    data.word(wholeSeconds(program.OffTime)).word(program.HighAlarm2).word(program.LowAlarm2);
    data.word(wholeIntervals(program.AlarmDelay2, interval)).word(program.AlarmPeriod2);
    QueueCommand('w', data.size(), data.data(), false);
}

// Without hardware alarms the levels live in the program (and its software-alarm file): nothing is sent.
void TMarlot::AdoptSoftwareAlarms(channelmodel& channel, const channelmodel& copy)
{
    // Only the alarm fields are copied; the range fields of the channel stay as they were.
    channel.HighStart = copy.HighStart;
    channel.HighStop = copy.HighStop;
    channel.HighSet = copy.HighSet;
    channel.LowStart = copy.LowStart;
    channel.LowStop = copy.LowStop;
    channel.LowSet = copy.LowSet;
    channel.AlarmDelay = copy.AlarmDelay;
    channel.AlarmRead = copy.AlarmRead;
    channel.AlarmChanged = copy.AlarmChanged;
    if (Host)
        Host->alarmLevelsChanged();
}

void TMarlot::SetLoggerClock()
{
    const double date = platform::datePart(platform::now());
    const double time = platform::timePart(platform::now());
    QueueClock(date, time);
    if (Host)
        Host->flushCommands();
}

void TMarlot::SetLoggerClockAndRefresh()
{
    const double now = platform::now();
    QueueClock(platform::datePart(now), platform::timePart(now));
    RequestStatus();
}

void TMarlot::QueueClock(double date, double time)
{
    const platform::DayTimeParts clock = platform::decodeDateTime(time);
    const platform::DayTimeParts day = platform::decodeDateTime(date);
    char text[16];
    // The time and date each go out as 8 characters without the terminating null, for example
    // "09:05:03" and "07/03/24".
    std::snprintf(text, sizeof text, "%2.2u:%2.2u:%2.2u", unsigned(clock.hour), unsigned(clock.minute), unsigned(clock.second));
    QueueCommand('j', 8, reinterpret_cast<const uint8_t*>(text), false);
    std::snprintf(text, sizeof text, "%2.2u/%2.2u/%2.2u", unsigned(day.day), unsigned(day.month), unsigned(TwoDigitYear(day.year)));
    QueueCommand('l', 8, reinterpret_cast<const uint8_t*>(text), false);
}

// ---- The four-coefficient table ----

TMarlot::BrenlowTable TMarlot::ComputeBrenlowTable() const
{
    // The curve exp(A/((t+C)·B)) is scaled so that its value at trunc(D) becomes 32000. Each value
    // is rounded, and anything below 0 or not a number gives 0.
    const double dint = std::trunc(CoeffD);
    const auto curve = [this](double t) { return std::exp(CoeffA / ((t + CoeffC) * CoeffB)); };
    const double reference = curve(dint);
    const auto scaled = [&](double t) {
        const double value = std::trunc(curve(t) * BrenlowFullScale / reference + 0.5);
        return value >= 0 ? std::min<double>(value, BrenlowMaximum) : 0.0; // also a value that is not a number
    };
    BrenlowTable table;
    // The first temperature with a value; the search gives up at the reference temperature.
    double t = 0;
    while (scaled(t) == 0 && t < dint)
        t += 0.1;
    table.start = int(std::trunc(std::min(t, dint)));
    // Entry i lies at start + 0.004·i·(dint − start). With start 0 and dint 50, entries fall every
    // 0.2 degrees, and entry 250 reaches 50, giving 32000.
    for (int i = 0; i < int(table.values.size()); ++i) {
        const double v = 16.0 * i;
        table.values[size_t(i)] = uint16_t(scaled(v * (dint - table.start) * 0.00025 + table.start));
    }
    return table;
}

void TMarlot::SendBrenlowTable()
{
    const BrenlowTable table = ComputeBrenlowTable();
    QByteArray bytes(BrenlowBlocks * BrenlowBlockBytes, '\0'); // the last two bytes carry no value
    for (size_t i = 0; i < table.values.size(); ++i) {
        // Each value is stored high byte first.
        bytes[qsizetype(2 * i)] = char(table.values[i] >> 8);
        bytes[qsizetype(2 * i + 1)] = char(table.values[i] & 0xFF);
    }
    for (int block = 0; block < BrenlowBlocks; ++block) {
        CommandData data;
        // Each of the 8 blocks carries its block number and 64 table bytes.
        data.byte('A').word(block);
        for (int i = 0; i < BrenlowBlockBytes; ++i)
            data.byte(bytes[block * BrenlowBlockBytes + i]);
        QueueCommand('$', data.size(), data.data(), false);
    }
    CommandData coefficients;
    // The coefficients follow the table, truncated to whole numbers: A×(−100), B×1000000, C, D and
    // the table's start.
    coefficients.byte('B').word(int(std::trunc(CoeffA * 100 * -1))).word(int(std::trunc(CoeffB * 1000000)));
    coefficients.word(int(std::trunc(CoeffC))).word(int(std::trunc(CoeffD))).word(table.start);
    QueueCommand('$', coefficients.size(), coefficients.data(), true);
}

// ---- Shared by the steps ----

void TMarlot::QueueTaskTrigger(uint8_t task)
{
    // The task is recorded before the 'G' is queued, because offline the 'G' runs at once.
    Replies().setTaskWord(task);
    QueueCommand('G', 0, nullptr, true);
}

void TMarlot::QueueChannelCommand(char letter, int channel)
{
    // The number is cut to one byte, so channel 256 would be sent as 0.
    const uint8_t number = uint8_t(channel);
    QueueCommand(letter, 1, &number, false);
}

bool TMarlot::RangeWithinSomeChannel(int range) const
{
    for (int channel = 0; Channels && channel < NoChannels; ++channel) {
        // Both limits are inclusive.
        if (range >= Channels[channel].MinHdwRange && range <= Channels[channel].MaxHdwRange)
            return true;
    }
    return false;
}
