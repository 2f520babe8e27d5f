/*
 * Routes each reply by its letter to the logger model's decoder and returns that decoder's status.
 * Letters that need no decoding succeed at once, and unknown ones give NoDecoder. '$' replies go
 * to DispatchSubReply with the first data byte skipped. 'O' is split by DispatchStatusReply into
 * records at fixed offsets from the memory record, each fed to the decoder for its single-record
 * reply, and the host's logger settings are enabled afterwards. ReplyBytes clamps every offset, so
 * a short reply gives decoders empty or shortened records.
 */
#include "ReplyDispatcher.h"

#include "MarlotReplyHost.h"
#include "ReplyBytes.h"
#include "TMarlot.h"

#include <algorithm>

namespace {

using namespace CommsResult;

// A '.' within bytes 0 to 10 is never taken as the separator.
constexpr int MemoryRecordSearchStart = 11; // the status record is at least this long
// Offsets from the start of the memory record inside the composite status reply.
constexpr int RealTimeOffset = 16;
constexpr int StartTimeOffset = 24;
constexpr int RealDateOffset = 32;
constexpr int StartDateOffset = 40;
constexpr int LogIntervalOffset = 48;
// The volts follow the scan interval, 8 bytes past its start.
constexpr int ScanIntervalLength = 8;
// The log interval is 8 to 12 bytes long; the first ':' of the scan interval after it tells which.
constexpr int FirstScanColonAt = 10;
constexpr int LastScanColonAt = 14;
// The scan interval's first ':' is its byte 2, so the log interval ends 2 bytes before that colon.
constexpr int ScanColonOffset = 2;
// Used when no colon is found at 10 to 14; DispatchStatusReply clips it to the bytes present.
constexpr int LogIntervalLengthWithoutColon = 15;

// Where the memory record starts: after the first '.' at or after the end of the status record.
int memoryRecordStart(const ReplyBytes& reply)
{
    // has() ends the scan at the reply's last byte.
    for (int at = MemoryRecordSearchStart; reply.has(at); ++at) {
        if (reply.byte(at) == '.')
            return at + 1;
    }
    // The caller turns this into TooFewBytes.
    return -1;
}

// Starting at 10 skips the log interval's own colons at 2 and 5. Example: "00:00:05.5" followed by
// "00:00:10" puts the scan colon at 12, giving a length of 10. An 8-byte interval puts it at 10,
// giving 8. Positions past the record's end are skipped, so a short record falls back to 15.
int logIntervalLength(const ReplyBytes& logInterval)
{
    for (int at = FirstScanColonAt; at <= LastScanColonAt; ++at) {
        if (logInterval.has(at) && logInterval.byte(at) == ':')
            return at - ScanColonOffset;
    }
    return LogIntervalLengthWithoutColon;
}

} // namespace

CommsStatus ReplyDispatcher::DispatchReply(const CommsReply& reply)
{
    const auto* data = reinterpret_cast<const uint8_t*>(reply.data.constData());
    const int count = reply.dataCount();
    const uint8_t parameter = reply.firstParameter;
    TMarlot& m = model_;
    switch (reply.letter) {
    // These succeed without touching the model.
    case '@': case 'q': case 'z': return Success;
    case 'A': return m.DecodeStatus(data, count);
    case 'B': return m.DecodeStartLogging(data, count);
    case 'D': return m.DecodeStopLogging(data, count);
    case 'F': return m.DecodeClearMemory(data, count);
    case 'C': return m.DecodeCReply();
    case 'T': return m.DecodeTReply();
    case '[': return m.DecodeBracketReply();
    case 'E': return m.DecodeErrorReply();
    // 'G' is decoded with true, while the memory record inside 'O' is decoded with false.
    case 'G': return m.DecodeMemory(data, count, true);
    case 'H': return m.DecodeMeterReadings(data, count);
    case 'I': return m.DecodeSampleInterval(data, count);
    case 'J': return m.DecodeRealTime(data, count);
    case 'K': return m.DecodeStartTime(data, count);
    case 'L': return m.DecodeRealDate(data, count);
    case 'M': return m.DecodeStartDate(data, count);
    case 'N': return m.DecodeLogInterval(data, count);
    case 'O': return DispatchStatusReply(ReplyBytes(data, count));
    case 'P': return m.DecodeScanWindow(data, count);
    case 'S': return m.DecodeResetPulseAck(data, count);
    case 'V': return m.DecodeVoltages(data, count);
    case 'W': return m.DecodeAlarmDetails(data, parameter, count);
    case 'X': return m.DecodeIdentification(data, count);
    case 'Y': return m.DecodeRunText(data, count);
    case 'Z': return m.DecodeSleep();
    case '$': {
        // Skips the first data byte. The sub-command letter comes from firstParameter, not from
        // the data. On empty data the result is empty rather than out of range.
        const ReplyBytes afterSubLetter = ReplyBytes(data, count).from(1);
        return DispatchSubReply(afterSubLetter.data(), char(parameter), afterSubLetter.count());
    }
    case 'a': {
        const CommsStatus status = m.DecodeAck(data, count);
        // While the model is finding the memory size, each ack queues a 'G' command. The ack's own
        // status is returned either way.
        if (m.FindingMemorySize)
            m.QueueCommand('G', 0, nullptr, true);
        return status;
    }
    case 'c': return m.DecodeChannelInfo(data, parameter, count);
    // The channel is the first data byte, or 0 when the reply has no data.
    case 'u': return m.DecodeChannelInfo(data, ReplyBytes(data, count).byte(0), count);
    case 'g': case 'h': case 'j': case 'k': case 'l': case 'm': case 'n': case 'o': case 's': case 'y': case '{':
        return m.DecodeAck(data, count);
    case 'i': return m.DecodeSampleIntervalAck(data, count);
    case 'p': return m.DecodeEURange(data, parameter, count);
    case 'r': return m.DecodeHardwareRanges(data, parameter, count);
    case 't': return m.DecodeDataBlock(data, count);
    case 'v': return m.DecodeRangeInfo(data, count);
    case 'w': return m.DecodeAlarmAck();
    case 'x': return m.DecodeRunHeader(data, count);
    // The link reports this status as a failure.
    default: return NoDecoder;
    }
}

CommsStatus ReplyDispatcher::DispatchSubReply(const uint8_t* data, char subCommand, int count)
{
    switch (subCommand) {
    case 'A': case 'B': return Success; // blocks of the four-coefficient table
    case 'V': return model_.DecodeTransmitterStatus(data, count);
    default: return NoDecoder;
    }
}

// The composite status: the status record, then after a '.' the memory record, clock, start time and date,
// log and scan intervals and volts, each decoded as its own reply. Each result overwrites the last.
CommsStatus ReplyDispatcher::DispatchStatusReply(const ReplyBytes& reply)
{
    // This result is always replaced: by TooFewBytes when no '.' is found, otherwise by the memory
    // decode.
    CommsStatus status = model_.DecodeStatus(reply.data(), reply.count());
    const int memoryStart = memoryRecordStart(reply);
    // The status record has been decoded by now, but the host's logger settings are not enabled.
    if (memoryStart < 0)
        return TooFewBytes;
    // Each decoder gets everything from its offset to the reply's end, not just its field.
    const auto decodeAt = [&](int offset, auto decode) {
        const ReplyBytes record = reply.from(memoryStart + offset);
        status = (model_.*decode)(record.data(), record.count());
    };
    const ReplyBytes memory = reply.from(memoryStart);
    status = model_.DecodeMemory(memory.data(), memory.count(), false);
    decodeAt(RealTimeOffset, &TMarlot::DecodeRealTime);
    decodeAt(StartTimeOffset, &TMarlot::DecodeStartTime);
    decodeAt(RealDateOffset, &TMarlot::DecodeRealDate);
    decodeAt(StartDateOffset, &TMarlot::DecodeStartDate);

    const ReplyBytes logInterval = reply.from(memoryStart + LogIntervalOffset);
    const int length = logIntervalLength(logInterval);
    // Only the log interval is cut to its own length.
    status = model_.DecodeLogInterval(logInterval.data(), std::min(length, logInterval.count()));
    // Example: memory record at 20 and log interval length 8 put the scan interval at 76 and the
    // volts at 84.
    decodeAt(LogIntervalOffset + length, &TMarlot::DecodeSampleInterval);
    decodeAt(LogIntervalOffset + length + ScanIntervalLength, &TMarlot::DecodeVoltages);
    // This runs whenever a '.' was found, whatever status the decoders gave.
    host_.enableLoggerSettings();
    // This is the volts decoder's status, because it ran last.
    return status;
}
