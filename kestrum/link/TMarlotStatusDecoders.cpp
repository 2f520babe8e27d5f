// The decoders of the replies about the logger as a whole: status and memory, clock and intervals, volts,
// actions and acknowledgements, identification, run text and run header, data blocks, live readings, the scan
// window, sleep and the error reply.

#include "TMarlot.h"

#include "MarlotHost.h"
#include "MarlotReplyHost.h"
#include "kestrum/core/services/TLangs.h"
#include "ReplyBytes.h"
#include "TaskWord.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/DayTime.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using namespace CommsResult;

// The connectionMode() value that DecodeStatus and ReportBadClockField treat as offline.
constexpr int ConnectionOffline = 1;

// Four flag characters, four memory digits, two sensor digits, the date format and the buttons
// flag, as QueueStatusRecord lays them out.
constexpr int StatusRecordLength = 12;
// Seven digits of used memory at byte 0 and seven of free memory at byte 8.
constexpr int MemoryRecordLength = 15;
constexpr int ClockFieldLength = 8;
constexpr int VoltsRecordLength = 8;
// The separator sits at byte 8, so the log interval's fraction digits start at byte 9.
constexpr int FractionStart = 9;
constexpr int MaxFractionDigits = 3;
constexpr int IdentificationMinLength = 16; // through the run count
constexpr int ShortIdentificationLength = 20;
constexpr int RunHeaderMinLength = 10;      // through the run length
constexpr int RunTextStart = 28;
constexpr int ScanWindowLength = 3;
constexpr int MaxMemoryThousands = 9999;    // four digits; also "use the whole memory"

// Messages about a clock field the logger (or, offline, the setup) got wrong: offline id, online id.
constexpr int BadRealDate[] = {93, 102};
constexpr int BadRealTime[] = {94, 103};
constexpr int BadLogInterval[] = {95, 104};
constexpr int BadScanInterval[] = {96, 106};
constexpr int BadStartDate[] = {97, 107};
constexpr int BadStartTime[] = {98, 108};

// Ids of the warnings DecodeActionReply shows when the logger answers '0'.
constexpr int CannotClearMemory = 109;
constexpr int CannotStartLogging = 110;
constexpr int CannotStopLogging = 111;

// Two characters, bytes 4 and 5 as two digits each, a hyphen and bytes 6-7 as four digits: 11 characters.
void formatSerialNumber(const ReplyBytes& reply, char (&serial)[12])
{
    // Each buffer has room for the NUL that snprintf adds. Only the first four and five characters
    // are copied. Bytes 4 and 5 of 3 and 17 give "0317", and a word of 42 gives "-0042".
    char parts[8];
    char number[8];
    std::snprintf(parts, sizeof parts, "%2.2u%2.2u", unsigned(reply.byte(4)), unsigned(reply.byte(5)));
    std::snprintf(number, sizeof number, "-%4.4u", unsigned(reply.word(6)));
    serial[0] = char(reply.byte(2));
    serial[1] = char(reply.byte(3));
    std::memcpy(serial + 2, parts, 4);
    std::memcpy(serial + 6, number, 5);
    serial[11] = '\0';
}

} // namespace

// With no reply host set, a static default one is used, so no caller needs to check for null.
MarlotReplyHost& TMarlot::Replies() const
{
    static MarlotReplyHost none;
    return ReplyHost ? *ReplyHost : none;
}

// Without a Host, the message is dropped.
void TMarlot::ShowReplyMessage(const QString& text, int flags)
{
    if (Host)
        Host->showPausingTimers(text, flags);
}

// Also false before the channel tables exist, so loops over channels may use it as their bound.
bool TMarlot::ChannelExists(int channel) const
{
    return Channels && channel >= 0 && channel < NoChannels;
}

// ---- Status and memory ----

CommsStatus TMarlot::DecodeStatus(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, StatusRecordLength))
        return TooFewBytes;
    // Offline, LogStatus keeps the value held, and only the other fields follow the reply.
    const bool offline = Replies().connectionMode() == ConnectionOffline;
    if (!offline)
        LogStatus = char(reply.byte(0));
    MemMode = char(reply.byte(1));
    ExtTrig = char(reply.byte(2));
    LogMode = char(reply.byte(3));
    // Log modes other than '1' and '4' zero the scan interval, unless the logger has hardware
    // alarms.
    if (LogMode != '1' && LogMode != '4' && AlarmsAvailable == 0)
        ScanInt = 0;
    // If the sensor digits are not valid, SensorOn keeps its value.
    if (auto sensorOn = reply.digits(8, 2))
        SensorOn = *sensorOn;
    DateFormat = reply.byte(10);
    // '0' means enabled. QueueStatusRecord writes the flag back the same way.
    ButtonsEnabled = reply.byte(11) == '0';
    // Discovery asks a real logger to use its whole memory; offline no memory reply would ever end it, and
    // each 'a' run offline would start it again.
    if (TotalMemory == 0 && LogStatus == '0' && !offline) {
        // Tells DecodeMemory to take the next real memory reply as the logger's total.
        FindingMemorySize = 1;
        QueueStatusRecord(MaxMemoryThousands);
    }
    return Success;
}

// The record is rebuilt from the current fields. Memory is clamped to four digits and the sensor
// value to two, so the record is always 12 characters; a request for 12345 thousand is sent as
// 9999.
void TMarlot::QueueStatusRecord(int memoryThousands)
{
    char record[StatusRecordLength + 1];
    std::snprintf(record, sizeof record, "%c%c%c%c%4.4d%2.2d%c%c", LogStatus.load(), MemMode, ExtTrig, LogMode,
                  std::clamp(memoryThousands, 0, MaxMemoryThousands), std::clamp(SensorOn, 0, 99), char(DateFormat),
                  ButtonsEnabled ? '0' : '1');
    QueueCommand('a', StatusRecordLength, reinterpret_cast<const uint8_t*>(record), true);
}

CommsStatus TMarlot::DecodeMemory(const uint8_t* data, int count, bool realReply)
{
    const ReplyBytes reply(data, count);
    // Both counts must parse, or no memory field changes.
    const auto used = reply.digits(0, 7);
    const auto free = reply.digits(8, 7);
    if (used && free) {
        MemoryUsed = *used;
        MemoryFree = *free;
        // A logger that reports logging while holding no data is shown as not logging.
        if (MemoryUsed == 0 && LogStatus == '1')
            LogStatus = '0';
        // During discovery the total is the whole memory, for example 1200 used plus 63000 free
        // gives 64200. The record then sends MemoryInUse in whole thousands, so 32000 goes as
        // 0032, and the status is asked again.
        if (FindingMemorySize && realReply) {
            TotalMemory = MemoryUsed + MemoryFree;
            FindingMemorySize = 0;
            QueueStatusRecord(MemoryInUse / 1000);
            RequestStatus();
        } else {
            // Outside discovery, the used and free counts together give the memory in use.
            MemoryInUse = MemoryUsed + MemoryFree;
        }
    }
    // The chain of configuration steps waits for this reply whatever it holds.
    if (realReply && Replies().taskWord() != 0)
        Replies().dispatchTaskStep(data, reply.count());
    // A short reply is reported only after the fields and the task step have been handled.
    return reply.has(0, MemoryRecordLength) ? Success : TooFewBytes;
}

// ---- Clock and intervals ----

CommsStatus TMarlot::DecodeClockField(const uint8_t* data, int count, ClockFieldParser parse, double& field,
                                      const int (&textIds)[2])
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, ClockFieldLength))
        return TooFewBytes;
    // A field that fails to parse raises a message, but the reply still counts as a success.
    if (!parse(reply.text(0), field))
        ReportBadClockField(textIds);
    return Success;
}

void TMarlot::ReportBadClockField(const int (&textIds)[2])
{
    const bool offline = Replies().connectionMode() == ConnectionOffline;
    Replies().beep();
    // Each id pair holds the offline message first and the online one second.
    ShowReplyMessage(langText(textIds[offline ? 0 : 1]), MsgBoxStyle::MB_ICONERROR);
}

CommsStatus TMarlot::DecodeRealTime(const uint8_t* data, int count)
{
    return DecodeClockField(data, count, ParseTimeField, RealTime, BadRealTime);
}

CommsStatus TMarlot::DecodeStartTime(const uint8_t* data, int count)
{
    return DecodeClockField(data, count, ParseTimeField, StartTime, BadStartTime);
}

CommsStatus TMarlot::DecodeRealDate(const uint8_t* data, int count)
{
    return DecodeClockField(data, count, ParseDateField, RealDate, BadRealDate);
}

CommsStatus TMarlot::DecodeStartDate(const uint8_t* data, int count)
{
    return DecodeClockField(data, count, ParseDateField, StartDate, BadStartDate);
}

CommsStatus TMarlot::DecodeSampleInterval(const uint8_t* data, int count)
{
    return DecodeClockField(data, count, ParseTimeField, ScanInt, BadScanInterval);
}

CommsStatus TMarlot::DecodeLogInterval(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, ClockFieldLength))
        return TooFewBytes;
    // 10, 11 or 12 bytes: a separator and one to three digits of fractions of a second.
    const int fractionDigits = count >= FractionStart + 1 && count <= FractionStart + MaxFractionDigits ? count - FractionStart : 0;
    FastDigits = fractionDigits;
    const auto fraction = fractionDigits > 0 ? reply.digits(FractionStart, fractionDigits) : std::optional<int>(0);
    if (!fraction) {
        ReportBadClockField(BadLogInterval);
        return Success;
    }
    int milliseconds = *fraction;
    // Scales the fraction to milliseconds: "5" becomes 500 and "25" becomes 250.
    for (int digits = fractionDigits; digits < MaxFractionDigits; ++digits)
        milliseconds *= 10;
    // The fraction settings follow the reply even when its time is invalid; only LogInt keeps its value.
    FastLogging = milliseconds != 0;
    double interval = 0;
    if (!ParseTimeField(reply.text(0), interval)) {
        ReportBadClockField(BadLogInterval);
        return Success;
    }
    // The milliseconds are added to the parsed time as a share of a day, through
    // platform::MSecsPerDay.
    LogInt = interval + milliseconds / platform::MSecsPerDay;
    return Success;
}

// ---- Volts, actions and acknowledgements ----

CommsStatus TMarlot::DecodeVoltages(const uint8_t* data, int count)
{
    if (!ReplyBytes(data, count).has(0, VoltsRecordLength))
        return TooFewBytes;
    uint8_t volts[VoltsRecordLength];
    // The reply is copied so the blank can be patched without touching the caller's buffer.
    std::copy(data, data + VoltsRecordLength, volts);
    if (volts[4] == ' ')
        volts[4] = '0'; // external volts below 10
    const ReplyBytes reply(volts, VoltsRecordLength);
    // "3.6 12.4" gives 3.6 and 12.4 volts, and " 9.8" at byte 4 becomes "09.8". Each voltage
    // changes only when both of its digits parse.
    const auto batteryUnits = reply.digits(0, 1);
    const auto batteryTenths = reply.digits(2, 1);
    const auto externalUnits = reply.digits(4, 2);
    const auto externalTenths = reply.digits(7, 1);
    if (batteryUnits && batteryTenths)
        BatVolts = float(*batteryUnits) + float(*batteryTenths) / 10.0f;
    if (externalUnits && externalTenths)
        ExtSupp = float(*externalUnits) + float(*externalTenths) / 10.0f;
    return Success;
}

CommsStatus TMarlot::DecodeActionReply(const uint8_t* data, int count, int failureTextId)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0))
        return TooFewBytes;
    // '0' means the logger refused the action. The refusal is shown as a warning, but the reply
    // still decodes as Success.
    if (reply.byte(0) == '0')
        ShowReplyMessage(langText(failureTextId), MsgBoxStyle::MB_ICONWARNING);
    return Success;
}

CommsStatus TMarlot::DecodeStartLogging(const uint8_t* data, int count)
{
    return DecodeActionReply(data, count, CannotStartLogging);
}

CommsStatus TMarlot::DecodeStopLogging(const uint8_t* data, int count)
{
    return DecodeActionReply(data, count, CannotStopLogging);
}

CommsStatus TMarlot::DecodeClearMemory(const uint8_t* data, int count)
{
    return DecodeActionReply(data, count, CannotClearMemory);
}

CommsStatus TMarlot::DecodeResetPulseAck(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0))
        return TooFewBytes;
    return reply.byte(0) == '0' ? Refused : Success;
}

CommsStatus TMarlot::DecodeAck(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0))
        return TooFewBytes;
    // Any reply marks the setup as modified, a refusal included. A zero byte, not the character
    // '0', means refused.
    SetupModified = 1;
    if (reply.byte(0) != 0)
        return Success;
    Replies().clearSettingsSent(); // a refused setting is not reported as adjusted
    return Refused;
}

CommsStatus TMarlot::DecodeSampleIntervalAck(const uint8_t* data, int count)
{
    const CommsStatus status = DecodeAck(data, count);
    // With hardware alarms, a refused scan interval is taken as accepted.
    return status == Refused && AlarmsAvailable ? Success : status;
}

// ---- Identification ----

CommsStatus TMarlot::DecodeIdentification(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, IdentificationMinLength))
        return TooFewBytes;
    // Another family yields NotThisFamily, but every field below is still decoded.
    const CommsStatus result = reply.byte(0) == 'J' ? Success : NotThisFamily;
    if (reply.byte(2) == 'E') {
        // Energy loggers give their memory in thousands as four digits at byte 20.
        if (auto thousands = reply.digits(20, 4))
            TotalMemory = *thousands * 1000;
        Replies().energyLoggerIdentified();
    } else {
        Replies().leaveEnergyMode();
    }

    char serial[12];
    formatSerialNumber(reply, serial);
    // A different logger is reported before the firmware, channel counts and download state
    // change. The energy mode and memory above have already been set by then.
    if (SerialNo[0] != '\0' && std::strcmp(SerialNo, serial) != 0)
        return DifferentLogger;
    std::memcpy(SerialNo, serial, sizeof SerialNo);

    // A whole number: 0x23 is 2, 0x2A is 3. The configuration cache compares this value.
    const uint8_t version = reply.byte(8);
    Firmware = float((version >> 4) + (version & 0x0F) / 10);
    // Every channel loop runs to NoChannels, so once the tables exist a reply must not raise it past them.
    NoChannels = Channels ? std::min(reply.byte(9), NoChannels) : reply.byte(9);
    UsedChans = reply.byte(10);
    RunCount = reply.byte(15);

    if (Replies().awaitingIdent() && Replies().downloadFileOpen()) {
        // The download length is a 24-bit value with its high byte first, taken from bytes 11 to
        // 13.
        DownloadLength = reply.byte(11) << 16 | reply.byte(12) << 8 | reply.byte(13);
        if (Replies().energyMode())
            Replies().startEnergyDownload(data, count);
        else
            Replies().writeDownloadHeader(data, count);
    }
    if (Replies().energyMode())
        return result;
    // A reply of 20 bytes or fewer has no extended fields, so they are cleared.
    if (count <= ShortIdentificationLength) {
        SpecialMode = 0;
        ExtendedIdent = 0;
        CfgAddChecksum = 0;
        CfgXorChecksum = 0;
        return result;
    }
    DecodeExtendedIdentification(reply);
    return result;
}

// Fields that an extended identification may leave out read as 0.
void TMarlot::DecodeExtendedIdentification(const ReplyBytes& reply)
{
    ExtendedIdent = 1;
    // This overwrites the memory set from the digits at byte 20.
    TotalMemory = reply.word(20) * 1000;
    SpecialMode = reply.byte(24);
    CfgAddChecksum = reply.byte(30);
    CfgXorChecksum = reply.byte(31);
    if (SpecialMode == 1) {
        // Queues a 'P' command. DecodeScanWindow keeps hours only in this mode.
        QueueCommand('P', 0, nullptr, true);
    } else if (SpecialMode == 2) {
        // A word of 250 at byte 26 gives -2.5, and 1500 at byte 28 gives 0.0015. Words at 30 and
        // 32 are taken whole.
        CoeffA = -reply.word(26) * 0.01;
        CoeffB = reply.word(28) * 0.000001;
        CoeffC = reply.word(30);
        CoeffD = reply.word(32);
        CfgAddChecksum = 0; // those bytes hold a coefficient
        CfgXorChecksum = 0;
    }
}

// ---- Runs and readings ----

CommsStatus TMarlot::DecodeRunText(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    // Longer text is cut to fit the buffer with its terminator.
    const int length = std::min(reply.count(), int(sizeof RunText) - 1);
    CopyReplyText(length, RunText, reply.text(0), false);
    return Success;
}

CommsStatus TMarlot::DecodeRunHeader(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, RunHeaderMinLength))
        return TooFewBytes;
    // Byte 4 is the index of the text's last byte less 1.
    const int lastTextByte = std::min(reply.byte(4) + 1, reply.count() - 1);
    const int length = std::clamp(lastTextByte - RunTextStart + 1, 0, int(sizeof RunText) - 1);
    if (length > 0)
        std::memcpy(RunText, reply.text(RunTextStart), size_t(length));
    RunText[length] = '\0';
    // Low byte first, unlike the download length in the identification.
    RunLength = reply.byte(7) | reply.byte(8) << 8 | reply.byte(9) << 16;
    // While a download waits for its header, the run starts there. Otherwise the run is listed as
    // a row keyed by byte 1.
    if (Replies().awaitingRunHeader() && Replies().downloadFileOpen())
        Replies().startRun(data, count);
    else
        Replies().addRunRow(reply.byte(1));
    return Success;
}

CommsStatus TMarlot::DecodeDataBlock(const uint8_t* data, int count)
{
    // Blocks are written only while a download file is open, with the length ReplyBytes accepts;
    // otherwise they are dropped.
    if (Replies().downloadFileOpen())
        Replies().writeBlock(data, ReplyBytes(data, count).count());
    return Success;
}

CommsStatus TMarlot::DecodeMeterReadings(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    Replies().showMeteringWindows();
    int at = 0;
    // Only channels with a range take a word. With ranges 3, 0, 5 the words at bytes 0 and 2 go to
    // channels 0 and 2. The loop ends at the first channel with fewer than two bytes left.
    for (int channel = 0; ChannelExists(channel) && reply.has(at, 2); ++channel) {
        if (Channels[channel].Range == 0)
            continue;
        Channels[channel].MeterValue = reply.word(at);
        at += 2;
    }
    const bool meters = Replies().meterWindowMetering();
    const bool graph = Replies().meterGraphMetering();
    if (meters)
        Replies().updateMeters();
    if (graph)
        Replies().addGraphReadings();
    // The meter timer is rearmed only while metering and with no quit pending.
    if ((meters || graph) && !Replies().quitPending())
        Replies().enableMeterTimer();
    return Success;
}

// ---- Scan window, sleep and errors ----

CommsStatus TMarlot::DecodeScanWindow(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, ScanWindowLength))
        return TooFewBytes;
    // Outside special mode 1 the hours are ignored. Byte 1 is never read.
    if (SpecialMode == 1) {
        ScanStartHour = reply.byte(0);
        ScanStopHour = reply.byte(2);
    }
    return Success;
}

CommsStatus TMarlot::DecodeSleep()
{
    // Stops the awake timer and treats the reply as a success.
    StopAwakeTimer();
    return Success;
}

CommsStatus TMarlot::DecodeErrorReply()
{
    // An error reply counts as an error, except in answer to the alarm probe.
    if (Replies().taskWord() != TaskWord::TryGettingAlarmInfo)
        return ErrorReply;
    // The alarm probe found no hardware alarms: the software alarms take their place.
    AlarmsAvailable = 0;
    Replies().loadDasFile();
    return Success;
}
