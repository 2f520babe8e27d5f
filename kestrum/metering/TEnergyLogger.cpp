/*
 * Decodes an energy logger's replies and keeps the table of meters on its bus. DispatchReply
 * routes each reply letter either to the logger model's shared decoders or to the meter decoders
 * here. The meter decoders fill Meters from configuration, probe, error-count and readings
 * replies, then call the EnergyLoggerHost to refresh views or move on. Commands go out through
 * Host->bufferCommand with a length of three plus their data bytes. Before Attach, Host is a
 * shared default host and Model is null, so DispatchReply returns NoDecoder.
 */
#include "TEnergyLogger.h"

#include "EnergyLoggerHost.h"
#include "kestrum/link/ReplyBytes.h"
#include "kestrum/link/ReplyDispatcher.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <cmath>

// Starts null.
TEnergyLogger* EnergyLogger = nullptr;

namespace {

using namespace CommsResult;

// The link's word for a reply whose data are shorter than its layout needs.
constexpr CommsStatus ShortReply = InvalidHeader;

constexpr int MeterConfigLength = 20;
constexpr int MeterProbeLength = 20;
constexpr int LoggerNameLength = 20;
// Readings start after the reply's first byte.
constexpr int ReadingsStart = 1;

// Where the 'c' and 'W' replies hold the exponent bytes and the selection masks.
struct MeterLayout {
    int exponents[ExponentCount];
    int masks;
};
constexpr MeterLayout ConfigLayout{{5, 7, 9, 11, 13}, 14};
constexpr int ConfigErrorsAt = 19;
// A probe reply's fields sit one byte later than a config reply's.
constexpr MeterLayout ProbeLayout{{6, 8, 10, 12, 14}, 15};
constexpr int ConfigAddressAt = 1;
constexpr int ProbeSlotAt = 0;
constexpr int ProbeAddressAt = 1;
constexpr int ProbeFoundAt = 2;
constexpr int IdentRecordLengthAt = 18;

// Meter records of a DAT file: address, selection masks, exponents; then zeros up to the record length.
constexpr int MeterRecordMasksAt = 1;
// The exponents follow the five mask bytes, at offset 6.
constexpr int MeterRecordExponentsAt = MeterRecordMasksAt + SelectionMaskCount;

// The download file name of an energy logger: its name, "-", a three-digit counter.
constexpr uint8_t DownloadNameItems[] = {15, 4, 20, 0};
// The download name items are padded with zero bytes to this length.
constexpr int DownloadTemplateLength = 20;

// The first and the last exponent come offset by 3.
constexpr int ExponentOffset[ExponentCount] = {3, 0, 0, 0, 3};

// One default host shared by every instance before Attach, so calls through Host always have a
// target.
EnergyLoggerHost& neutralHost()
{
    static EnergyLoggerHost host;
    return host;
}

void applyLayout(MultStruct& meter, const ReplyBytes& reply, const MeterLayout& layout)
{
    for (int e = 0; e < ExponentCount; ++e)
        meter.Exponent[e] = reply.byte(layout.exponents[e]) - ExponentOffset[e];
    meter.SetSelection(reply.data() + layout.masks);
    // A new setup discards old readings: every value becomes NoReadingYet.
    meter.Value.fill(NoReadingYet);
}

} // namespace

TEnergyLogger::TEnergyLogger() : Host(&neutralHost())
{
    // Meters start named "1" to "12" by position.
    for (int i = 0; i < MaxMeters; ++i)
        Meters[i].Name = QString::number(i + 1);
}

TEnergyLogger::~TEnergyLogger() = default;

void TEnergyLogger::Attach(TMarlot& model, MarlotReplyHost& replyHost, EnergyLoggerHost& host)
{
    Model = &model;
    // Assigning the unique_ptr destroys any dispatcher from an earlier Attach.
    Dispatcher = std::make_unique<ReplyDispatcher>(model, replyHost);
    Host = &host;
}

CommsStatus TEnergyLogger::DispatchReply(const uint8_t* data, uint8_t commandByte, char letter, int count,
                                         CommsStatus statusNow)
{
    // Without Attach there is no model to decode with.
    if (!Model)
        return NoDecoder;
    TMarlot& m = *Model;
    switch (letter) {
    case '@': return statusNow;
    case 'A': return m.DecodeStatus(data, count);
    case 'B': return m.DecodeStartLogging(data, count);
    case 'D': return m.DecodeStopLogging(data, count);
    case 'E': return m.DecodeErrorReply();
    case 'F': return m.DecodeClearMemory(data, count);
    case 'G': return m.DecodeMemory(data, count, true);
    case 'I': return m.DecodeSampleInterval(data, count);
    case 'J': return m.DecodeRealTime(data, count);
    case 'K': return m.DecodeStartTime(data, count);
    case 'L': return m.DecodeRealDate(data, count);
    case 'M': return m.DecodeStartDate(data, count);
    case 'N': return m.DecodeLogInterval(data, count);
    case 'O': return Dispatcher->DispatchStatusReply(ReplyBytes(data, count));
    // 'S' sets MeterCount to 0; the entries in Meters are left as they were.
    case 'S': ClearMeters(); return statusNow;
    case 'W': return DecodeMeterProbe(data, count);
    case 'X': return DecodeIdentification(data, count);
    case 'Y': return DecodeLoggerName(data, count);
    case 'Z': return m.DecodeSleep();
    case 'a': case 'j': case 'k': case 'l': case 'm': case 'n': case 's': case 'y': return m.DecodeAck(data, count);
    // For 'c' and 'p', the command byte carries the meter index.
    case 'c': return DecodeMeterConfig(data, commandByte, count);
    case 'i': return m.DecodeSampleIntervalAck(data, count);
    case 'p': return DecodeReadings(data, commandByte, count);
    case 'r': return Success;
    case 't': return m.DecodeDataBlock(data, count);
    case 'u': return DecodeCommErrors(data, count);
    case 'x': return m.DecodeRunHeader(data, count);
    default: return NoDecoder;
    }
}

// The meter count follows the logger's channel count even when the identification is refused.
CommsStatus TEnergyLogger::DecodeIdentification(const uint8_t* data, int count)
{
    const CommsStatus status = Model->DecodeIdentification(data, count);
    SetMeterCount(Model->NoChannels);
    return status;
}

// The count is clamped to 0..MaxMeters: 15 gives 12 and -1 gives 0.
void TEnergyLogger::SetMeterCount(int count) { MeterCount = uint8_t(std::clamp(count, 0, MaxMeters)); }

CommsStatus TEnergyLogger::DecodeMeterConfig(const uint8_t* data, int meter, int count)
{
    const ReplyBytes reply(data, count);
    // A reply shorter than 20 bytes changes nothing.
    if (!reply.has(0, MeterConfigLength))
        return ShortReply;
    // Indices past the table are answered with Success but not stored.
    if (meter >= MaxMeters)
        return Success;
    MultStruct& target = Meters[meter];
    target.Address = reply.byte(ConfigAddressAt);
    applyLayout(target, reply, ConfigLayout);
    target.CommErrors = reply.byte(ConfigErrorsAt);
    Host->refreshMeterSetup();
    // The reply for the last meter in use ends the config round: the names are read and the host
    // learns that the meters are known.
    if (meter + 1 == MeterCount) {
        Host->meterConfigsComplete();
        ReadMeterNames();
        Host->metersKnown();
    }
    return Success;
}

CommsStatus TEnergyLogger::DecodeMeterProbe(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, MeterProbeLength))
        return ShortReply;
    // A zero found byte means no meter answered at this address, so the host probes the next one.
    if (reply.byte(ProbeFoundAt) == 0) {
        Host->probeNextAddress();
        Host->refreshMeterSetup();
        return Success;
    }
    const int slot = reply.byte(ProbeSlotAt);
    if (slot >= MaxMeters) // the table is full: the search ends here
        return Success;
    MultStruct& meter = Meters[slot];
    meter.Address = reply.byte(ProbeAddressAt);
    applyLayout(meter, reply, ProbeLayout);
    // The name is looked up among the stored names by address and slot.
    meter.Name = StoredMeterName(meter.Address, slot);
    meter.CommErrors = 0;
    // Each found meter adds one to MeterCount, capped at MaxMeters.
    SetMeterCount(MeterCount + 1);
    Host->refreshMeterSetup();
    Host->probeNextAddress();
    return Success;
}

CommsStatus TEnergyLogger::DecodeCommErrors(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    // The reply holds one byte per meter in use, in table order.
    if (!reply.has(0, MeterCount))
        return ShortReply;
    for (int i = 0; i < MeterCount; ++i)
        Meters[i].CommErrors = reply.byte(i);
    Host->refreshMeterSetup();
    return Success;
}

int TEnergyLogger::ReadingsWidth(const MultStruct& meter) const
{
    int width = 0;
    for (int p = 0; p < ParameterCount; ++p) {
        // Only widths 2 and 4 count, the same rule DecodeReadings uses, so the length check covers
        // exactly the bytes it reads.
        if (meter.Selected[p] && (Params[p].Bytes == 2 || Params[p].Bytes == 4))
            width += Params[p].Bytes;
    }
    return width;
}

float TEnergyLogger::ScaledReading(const MultStruct& meter, int parameter, uint32_t raw) const
{
    const int scale = Params[parameter].ScalingFactor;
    // A scaling factor outside 0..4 leaves the raw value unscaled.
    if (scale < 0 || scale >= ExponentCount)
        return float(raw);
    // Example: raw 1234 with a stored exponent of 1 gives 1234 * 10^-2 = 12.34.
    return float(double(raw) * std::pow(10.0, meter.Exponent[scale] - 3));
}

CommsStatus TEnergyLogger::DecodeReadings(const uint8_t* data, int meterIndex, int count)
{
    const ReplyBytes reply(data, count);
    if (meterIndex >= MaxMeters)
        return Success;
    MultStruct& meter = Meters[meterIndex];
    // The reply must hold every selected reading after the leading byte; otherwise nothing is
    // stored.
    if (!reply.has(ReadingsStart, ReadingsWidth(meter)))
        return ShortReply;
    int at = ReadingsStart;
    for (int p = 0; p < ParameterCount; ++p) {
        const int width = Params[p].Bytes;
        if (!meter.Selected[p] || (width != 2 && width != 4))
            continue;
        uint32_t raw = 0;
        // Readings are big-endian: the bytes 0x01 0x02 give 258.
        for (int i = 0; i < width; ++i)
            raw = raw << 8 | reply.byte(at + i);
        at += width;
        // An all-ones word is stored as AllBitsReading instead of being scaled.
        const uint32_t allOnes = width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
        meter.Value[p] = raw == allOnes ? AllBitsReading : ScaledReading(meter, p, raw);
    }
    Host->fillMeterValues();
    // The meter timer is re-armed only by the reply of the highest-indexed meter that
    // RequestReadings asked, and only while metering continues and no quit is pending.
    if (Host->meterReadingsMetering() && !Host->quitPending() && meterIndex == LastMeterAsked())
        Host->enableMeterTimer();
    return Success;
}

CommsStatus TEnergyLogger::DecodeLoggerName(const uint8_t* data, int count)
{
    const ReplyBytes reply(data, count);
    if (!reply.has(0, LoggerNameLength))
        return ShortReply;
    const auto* name = reply.text(0);
    // The name ends at the first zero byte or after 20 bytes.
    Model->Name = platform::fromCp1252(std::string_view(name, size_t(std::find(name, name + LoggerNameLength, '\0') - name)));
    WriteLoggerName();
    return Success;
}

int TEnergyLogger::LastMeterAsked() const
{
    // Returns the highest index in use with a selected parameter, or -1 when none has one;
    // RequestReadings asks meters in increasing index order, so this is the last meter asked.
    for (int i = MeterCount - 1; i >= 0; --i) {
        if (Meters[i].AnySelected())
            return i;
    }
    return -1;
}

void TEnergyLogger::RequestMeterConfigs()
{
    // Each 'c' carries the meter index as its one data byte, hence the length 3 + 1.
    for (uint8_t i = 0; i < MeterCount; ++i)
        Host->bufferCommand(4, 'c', &i);
}

void TEnergyLogger::SendParameterSelection(int meter)
{
    const auto masks = Meters[meter].SelectionMasks();
    // The data are the meter index and then the five mask bytes, six in all.
    uint8_t data[1 + SelectionMaskCount] = {uint8_t(meter)};
    std::copy(masks.begin(), masks.end(), data + 1);
    Host->bufferCommand(3 + int(sizeof data), 's', data);
}

void TEnergyLogger::RequestReadings()
{
    // When metering is off, the timer is stopped and nothing is sent.
    if (!Host->meterReadingsMetering()) {
        Host->stopMeterTimer();
        return;
    }
    for (uint8_t i = 0; i < MeterCount; ++i) {
        if (Meters[i].AnySelected())
            Host->bufferCommand(4, 'p', &i);
    }
}

int TEnergyLogger::BytesPerScan() const
{
    // Three bytes plus the width of every selected parameter of every meter in use, with no width
    // filter: two meters with two 2-byte parameters each give 3 + 8 = 11.
    int bytes = 3;
    for (int i = 0; i < MeterCount; ++i) {
        for (int p = 0; p < ParameterCount; ++p) {
            if (Meters[i].Selected[p])
                bytes += Params[p].Bytes;
        }
    }
    return bytes;
}

int TEnergyLogger::FindMeter(int address) const
{
    // The search runs backwards, so the highest index with the address wins.
    for (int i = MeterCount - 1; i >= 0; --i) {
        if (Meters[i].Address == address)
            return i;
    }
    return -1;
}

void TEnergyLogger::SetLoggerName(const QString& name)
{
    // The name is cut to 20 CP-1252 bytes before it is stored, so the model's name matches what is
    // sent.
    const QByteArray bytes = platform::toCp1252(name).left(LoggerNameLength);
    Model->Name = platform::fromCp1252(bytes);
    WriteLoggerName();
    // Padded with zero bytes to exactly 20.
    const QByteArray field = bytes.leftJustified(LoggerNameLength, '\0');
    Host->bufferCommand(3 + LoggerNameLength, 'y', reinterpret_cast<const uint8_t*>(field.constData()));
}

void TEnergyLogger::OnConnected()
{
    SetMeterCount(Model->NoChannels);
    Host->showEnergyCommands();
    // The logger name is requested first. With meters, their configs follow and the round ends in
    // DecodeMeterConfig; with none, Start is disabled, the setup is shown and the meters are
    // declared known at once.
    Host->bufferCommand(3, 'Y', nullptr);
    if (MeterCount > 0) {
        RequestMeterConfigs();
    } else {
        Host->enableStart(false);
        ShowMeterSetup();
        Host->metersKnown();
    }
    QByteArray items(reinterpret_cast<const char*>(DownloadNameItems), sizeof DownloadNameItems);
    Host->setDownloadFileTemplate(items.leftJustified(DownloadTemplateLength, '\0'));
}

void TEnergyLogger::StartDownload(const uint8_t* identification, int count)
{
    // The record length is byte 18 of the identification, or 0 when the identification is too
    // short to hold it.
    const int recordLength = count > IdentRecordLengthAt ? identification[IdentRecordLengthAt] : 0;
    QList<QByteArray> records;
    for (int i = 0; i < MeterCount; ++i) {
        const MultStruct& meter = Meters[i];
        // Each record is built with room for the address, masks and exponents (11 bytes), then cut
        // to the record length: 8 keeps the address, the masks and the first two exponents, and 0
        // gives empty records.
        QByteArray record(std::max(recordLength, MeterRecordExponentsAt + ExponentCount), '\0');
        record[0] = char(meter.Address);
        const auto masks = meter.SelectionMasks();
        std::copy(masks.begin(), masks.end(), record.begin() + MeterRecordMasksAt);
        for (int e = 0; e < ExponentCount; ++e)
            record[MeterRecordExponentsAt + e] = char(meter.Exponent[e]);
        record.truncate(recordLength);
        records << record;
    }
    Host->writeDownloadHeader(identification, count, records);
}

void TEnergyLogger::ShowMeterSetup() { Host->showMeterSetup(); }

void TEnergyLogger::ShowMeterReadings() { Host->showMeterReadings(); }

void TEnergyLogger::EnableForLogStatus()
{
    // Without a model nothing changes. LogStatus '0' and '1' allow the meter search, and '1' also
    // disables Start; '2' and '3' disallow the search; other values change nothing.
    switch (Model ? Model->LogStatus.load() : 0) {
    case '0':
        Host->enableMeterSearch(true);
        break;
    case '1':
        Host->enableStart(false);
        Host->enableMeterSearch(true);
        break;
    case '2':
    case '3':
        Host->enableMeterSearch(false);
        break;
    default:
        break;
    }
}
