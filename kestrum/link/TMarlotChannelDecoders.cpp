// The decoders that fill the channel table, the range table, the alarm levels and programs and the
// transmitter table.

#include "TMarlot.h"

#include "MarlotHost.h"
#include "MarlotReplyHost.h"
#include "ReplyBytes.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace {

using namespace CommsResult;

// Decodes logger replies into the channel model. A channel record holds a channel number, a range
// number and a 14-byte range record, and may carry an alarm block, a 24-character name or both. A
// range record updates either the shared Ranges table or the channel's own EU fields, depending on
// the range number. Alarm blocks are told apart only by their length and go either to one
// channel's levels or to one alarm program; each also sets AlarmType, which the senders read
// later. The transmitter list fills Transmitters, capped at the channel count, and is handed to
// the reply host to show. Out-of-range channel, range or program numbers are dropped; most
// decoders still return Success.
constexpr int ChannelRecordLength = 16;  // channel, range number, range record
constexpr int RangeRecordStart = 2;
constexpr int RangeRecordLength = 14;
constexpr int UnitsOffset = 8;            // within the range record
constexpr int UnitsLength = 6;
constexpr int AlarmBlockStart = 15;       // the 'W' layout's byte 0 falls on the last byte of the range record
constexpr int ChannelNameLength = 24;
constexpr int EURangeHardware = 1;
constexpr int TransmitterRecordLength = 4;
// A battery byte of this value is stored as 0 volts rather than as 25.5.
constexpr uint8_t NoVoltageReading = 255;
// Reliability bytes above this are clamped to it, so 150 is stored as 100.
constexpr int16_t MaxReliability = 100;
// Second counts are divided by this to give fractions of a day, so 3600 becomes about 0.0417.
constexpr double SecondsPerDay = 86400.0;

// Alarm layouts by 'W' data count.
constexpr int AlarmsNoLevels = 1;
// Each value is the exact byte length of an alarm block; DecodeAlarmDetails switches on it, and a
// block of any other length clears AlarmsAvailable.
constexpr int AlarmsLogPeriod = 3;
constexpr int AlarmsStartLevels = 5;
constexpr int AlarmsStartStopLevels = 9;
constexpr int AlarmsFlagsAndDelay = 17;
constexpr int AlarmsProgram = 21;

// A range record: type, decimals, span, minimum, full-scale raw value, six characters of units.
RangeInfoStruct readRangeRecord(const ReplyBytes& record)
{
    // Bytes 0 and 1 are single bytes and three 16-bit words follow at 2, 4 and 6. Only the minimum
    // is cast to int16_t, so a word of 0xFFFF reads as -1.
    RangeInfoStruct range{record.byte(0), record.byte(1), record.word(2), int16_t(record.word(4)), record.word(6), {}, 1};
    // The units start at offset 8 of the record, which is byte 10 of the reply, and fill its last
    // six bytes up to byte 15.
    TMarlot::CopyReplyText(UnitsLength, range.Units, record.text(UnitsOffset), true);
    return range;
}

} // namespace

// ---- Channels and ranges ----

CommsStatus TMarlot::DecodeChannelInfo(const uint8_t* data, int channel, int count)
{
    // The reply length selects the layout. With count 16 there is a range only. With count 18 to
    // 36 there is an alarm block of count minus 15 bytes. With count 40 there is a name at bytes
    // 16 to 39. With count 42 to 60 there is an alarm block and then a name; for example, count 56
    // gives a 17-byte block at 15 to 31 and a name at 32 to 55. Counts 17, 37 to 39, 41 and above
    // 60 are rejected.
    const ReplyBytes reply(data, count);
    if (!reply.has(0, ChannelRecordLength))
        return BadChannelInfo;
    // A record for an unknown channel passes the length check and is then dropped with Success.
    if (!ChannelExists(channel))
        return Success;
    StoreChannelRange(Channels[channel], reply.byte(1), reply.from(RangeRecordStart));

    // For a 16-byte record this value is negative, but it is only used in the later branches.
    const int nameStart = count - ChannelNameLength;
    if (count == ChannelRecordLength)
        return Success;
    if (count >= AlarmBlockStart + AlarmsLogPeriod && count <= AlarmBlockStart + AlarmsProgram) {
        DecodeAlarmDetails(data + AlarmBlockStart, channel, count - AlarmBlockStart);
        return Success;
    }
    if (count == ChannelRecordLength + ChannelNameLength) {
        SetChannelIdent(channel, reply.text(nameStart), ChannelNameLength);
        return Success;
    }
    if (nameStart >= AlarmBlockStart + AlarmsLogPeriod && nameStart <= AlarmBlockStart + AlarmsProgram) {
        DecodeAlarmDetails(data + AlarmBlockStart, channel, nameStart - AlarmBlockStart);
        SetChannelIdent(channel, reply.text(nameStart), ChannelNameLength);
        return Success;
    }
    return BadChannelInfo;
}

// Range 0 stops logging. Range 1 keeps the record on the channel as its EU settings. Any other
// range overwrites that entry of the shared Ranges table, which every channel on the same range
// reads.
void TMarlot::StoreChannelRange(channelmodel& channel, uint8_t range, const ReplyBytes& record)
{
    // An out-of-range number leaves the channel untouched, including its Log flag.
    if (range >= RangeCount)
        return; // no range the table can hold
    channel.Range = range;
    channel.Log = range != 0;
    if (range == 0)
        return; // switched off; the old range record stays
    if (range == EURangeHardware) {
        channel.UsingEU = 1;
        StoreEURangeRecord(channel, record);
    } else {
        channel.UsingEU = 0;
        Ranges[range] = readRangeRecord(record);
    }
}

// Copies the decoded record into the channel's EU fields only; EUHWRange is set by DecodeEURange
// instead.
void TMarlot::StoreEURangeRecord(channelmodel& channel, const ReplyBytes& record)
{
    const RangeInfoStruct read = readRangeRecord(record);
    channel.EUType = read.Type;
    channel.EUDecimal = read.Decimal;
    channel.EUSpan = read.Span;
    channel.EUMin = read.Min;
    channel.EUMaxVal = read.MaxVal;
    std::copy(std::begin(read.Units), std::end(read.Units), channel.EUUnits);
}

void TMarlot::SetChannelIdent(int channel, const char* text, int length)
{
    if (!ChannelExists(channel))
        return;
    // Trailing spaces are trimmed before conversion, so a name padded to 24 bytes keeps only its
    // text, and an all-space name gives an empty ident.
    int end = length;
    while (end > 0 && text[end - 1] == ' ')
        --end;
    Channels[channel].Ident = platform::fromCp1252(std::string_view(text, size_t(end)));
}

// Byte 1 is the hardware range under the EU scaling. Setting EURead keeps RequestBasicRangeInfo
// and RequestRestOfRangeInfo from queuing another 'p' for this channel.
CommsStatus TMarlot::DecodeEURange(const uint8_t* data, int channel, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, ChannelRecordLength))
        return TooFewBytes;
    const uint8_t hardwareRange = reply.byte(1);
    if (!ChannelExists(channel) || hardwareRange >= RangeCount)
        return Success;
    channelmodel& target = Channels[channel];
    target.EUHWRange = hardwareRange;
    StoreEURangeRecord(target, reply.from(RangeRecordStart));
    target.EURead = 1;
    return Success;
}

// Byte 0 equal to 1 allows EU. A leading run of 1 bytes is skipped, and the bytes after it, up to
// a 0, are range numbers. Reading 1,1,3,5,4,0 sets EUAllowed, skips to index 2, and gives
// MinHdwRange 3 and MaxHdwRange 5. Reading 0,2,0 takes 0 and then 2.
CommsStatus TMarlot::DecodeHardwareRanges(const uint8_t* data, int channel, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0))
        return TooFewBytes;
    if (!ChannelExists(channel))
        return Success;
    channelmodel& target = Channels[channel];
    int at = 0;
    target.EUAllowed = reply.byte(0) == 1;
    while (reply.has(at) && reply.byte(at) == 1)
        ++at;
    // A reply of only 1 bytes leaves the channel's hardware limits as they were.
    if (!reply.has(at))
        return Success;

    // The first accepted number resets the channel's limits, so limits from an earlier reply do
    // not survive. The shared FirstRange and LastRange only ever widen.
    bool first = true;
    const auto takeRange = [&](uint8_t index) {
        // A number too large is skipped without ending the list and without using up the first
        // reset.
        if (index >= RangeCount)
            return; // no range the table can hold
        if (first) {
            target.MaxHdwRange = target.MinHdwRange = index;
            first = false;
        }
        target.MaxHdwRange = std::max(target.MaxHdwRange, index);
        target.MinHdwRange = std::min(target.MinHdwRange, index);
        LastRange = std::max(LastRange, index);
        FirstRange = std::min(FirstRange, index);
    };
    // The first range byte counts even when it is 0; the list then runs to the next 0.
    takeRange(reply.byte(at));
    for (++at; reply.has(at) && reply.byte(at) != 0; ++at)
        takeRange(reply.byte(at));
    return Success;
}

CommsStatus TMarlot::DecodeRangeInfo(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, ChannelRecordLength))
        return TooFewBytes;
    // The table entry is chosen by byte 1 of the reply, since no range number is passed in.
    const uint8_t index = reply.byte(1);
    if (index < RangeCount)
        Ranges[index] = readRangeRecord(reply.from(RangeRecordStart));
    return Success;
}

CommsStatus TMarlot::ApplyChannelRange(const uint8_t* data, int channel, int count)
{
    const ReplyBytes reply(data, count);
    // Only the range byte is needed. Log and the range record are left unchanged, and range 1
    // turns UsingEU on.
    if (!reply.has(0, 2))
        return TooFewBytes;
    const uint8_t range = reply.byte(1);
    if (!ChannelExists(channel) || range >= RangeCount)
        return Success;
    Channels[channel].Range = range;
    Channels[channel].UsingEU = range == EURangeHardware;
    return Success;
}

// ---- Alarms ----

CommsStatus TMarlot::DecodeAlarmAck()
{
    // DispatchTaskStep clears this flag again when it handles the NewSetupOpened task.
    SetupModified = 1;
    return Success;
}

CommsStatus TMarlot::DecodeAlarmDetails(const uint8_t* data, int number, int count)
{
    const ReplyBytes reply(data, count);
    // Set before the switch so that only an unknown length clears it; ProbeAlarmInfo's chain step
    // reads it once the reply is in.
    AlarmsAvailable = 1;
    switch (reply.count()) {
    case AlarmsNoLevels:
    case AlarmsLogPeriod:
    case AlarmsStartLevels:
    case AlarmsStartStopLevels:
    case AlarmsFlagsAndDelay:
        // A 1-byte block only resets the channel's levels and leaves AlarmType unchanged.
        DecodeChannelAlarm(reply, number);
        break;
    case AlarmsProgram:
        DecodeAlarmProgram(reply, number);
        break;
    default: // no alarm scheme the program knows
        AlarmType = 0;
        AlarmsAvailable = 0;
        break;
    }
    return Success;
}

void TMarlot::DecodeChannelAlarm(const ReplyBytes& reply, int channel)
{
    const int layout = reply.count();
    if (!ChannelExists(channel)) {
        ShowReplyMessage(layout == AlarmsLogPeriod ? QStringLiteral("Marlot sent log period details for non-existent channel!")
                                                   : QStringLiteral("Marlot sent alarm details for non-existent channel!"),
                         MsgBoxStyle::MB_ICONERROR);
        return;
    }
    // The codes set here are the ones QueueChannelAlarm switches on when it writes these same
    // layouts back.
    switch (layout) {
    case AlarmsLogPeriod: AlarmType = 6; break;
    case AlarmsStartLevels: AlarmType = 2; break;
    case AlarmsStartStopLevels: AlarmType = 1; break;
    case AlarmsFlagsAndDelay: AlarmType = 3; break;
    default: break; // the scheme stays
    }
    // All four levels and both Set flags are reset first, so a shorter layout never keeps levels
    // from an earlier reply.
    const int32_t unset = AlarmUnsetValue();
    channelmodel& target = Channels[channel];
    target.HighStart = target.HighStop = target.LowStart = target.LowStop = unset;
    target.HighSet = target.LowSet = 0;
    target.AlarmRead = 1;
    switch (layout) {
    case AlarmsLogPeriod:
        // For example, word 3600 is stored as 0.041666… of a day.
        target.LogPeriod = reply.word(1) / SecondsPerDay;
        break;
    case AlarmsStartLevels:
        target.HighStart = reply.word(1);
        target.LowStart = reply.word(3);
        target.HighSet = target.HighStart != unset;
        target.LowSet = target.LowStart != unset;
        target.AlarmDelay = 0;
        break;
    case AlarmsStartStopLevels:
        target.HighStart = reply.word(1);
        // The order is high start, high stop, low stop, low start, which is the order
        // QueueChannelAlarm sends them in.
        target.HighStop = reply.word(3);
        target.LowStop = reply.word(5);
        target.LowStart = reply.word(7);
        target.HighSet = !(target.HighStart == unset && target.HighStop == unset);
        target.LowSet = !(target.LowStart == unset && target.LowStop == unset);
        target.AlarmDelay = 0;
        break;
    case AlarmsFlagsAndDelay:
        target.HighSet = reply.byte(1) != 0;
        target.LowSet = reply.byte(2) != 0;
        target.HighStart = reply.word(3);
        target.LowStart = reply.word(5);
        // The delay arrives as a count of intervals and is stored as a time. Bytes 7 and 8 and
        // bytes 11 to 16 are not read; QueueChannelAlarm writes zeros there.
        target.AlarmDelay = EffectiveInterval() * reply.word(9);
        break;
    default:
        break;
    }
}

// A 21-byte block is byte 0 followed by ten words at 1 to 19. Second counts become days, except
// AlarmPeriod2, which is kept as it is. Interval counts are multiplied by EffectiveInterval.
// QueueAlarmProgram reverses each step.
void TMarlot::DecodeAlarmProgram(const ReplyBytes& reply, int number)
{
    if (number < 0 || number >= AlarmProgramCount) {
        ShowReplyMessage(QStringLiteral("Marlot sent details for non-existent alarm!"), MsgBoxStyle::MB_ICONERROR);
        return;
    }
    AlarmType = 5;
    AlarmProgramStruct& program = AlarmPrograms[size_t(number)];
    program.SetupTime = reply.word(1) / SecondsPerDay;
    program.HighAlarm1 = reply.word(3);
    program.LowAlarm1 = reply.word(5);
    program.AlarmDelay1 = EffectiveInterval() * reply.word(7);
    program.AlarmPeriod1 = reply.word(9) / SecondsPerDay;
    program.OffTime = reply.word(11) / SecondsPerDay;
    program.HighAlarm2 = reply.word(13);
    program.LowAlarm2 = reply.word(15);
    program.AlarmDelay2 = EffectiveInterval() * reply.word(17);
    program.AlarmPeriod2 = reply.word(19); // whole minutes
    program.Read = 1;
}

// ---- Transmitters ----

CommsStatus TMarlot::DecodeTransmitterStatus(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    // Each 4-byte record holds an id word, the battery voltage in tenths and a reliability byte.
    // For example, 123 tenths gives 12.3 V.
    const int listed = reply.count() / TransmitterRecordLength;
    // The table has a record per channel; a longer list is cut there.
    NoTransmitters = uint8_t(Transmitters ? std::min(listed, int(NoChannels)) : 0);
    // An empty list returns before showTransmitters, so the reply host is not called.
    if (listed == 0)
        return Success;
    for (int i = 0; i < NoTransmitters; ++i) {
        const int at = i * TransmitterRecordLength;
        TransmitterStruct& transmitter = Transmitters[i];
        transmitter.TxId = reply.word(at);
        const uint8_t tenths = reply.byte(at + 2);
        transmitter.TxBatVolts = tenths == NoVoltageReading ? 0.0f : float(tenths) / 10.0f;
        transmitter.Reliability = std::min<int16_t>(reply.byte(at + 3), MaxReliability);
    }
    Replies().showTransmitters(NoTransmitters, Transmitters.get());
    return Success;
}

void TMarlot::RequestTransmitterStatus()
{
    // One data byte selects the transmitter list within the '$' command.
    static const uint8_t transmitterList = 'V';
    QueueCommand('$', 1, &transmitterList, true);
}
