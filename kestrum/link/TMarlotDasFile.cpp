// Software alarms: a logger without hardware alarms has its alarm levels kept by the program, in a binary
// file per logger in the setup folder. Little-endian: a 4-byte head (the alarm type, three reserved bytes)
// and a 36-byte record for every channel but the last.

#include "TMarlot.h"

#include "MarlotHost.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Byte 0 of this head holds AlarmType. SaveDasFile writes the other three bytes as zero, and
// LoadDasFile never reads them.
constexpr int HeadLength = 4;
// The offsets below end at byte 33. Bytes 9-11, 21-23 and 34-35 are gaps that recordOf leaves as
// zero and readRecord ignores.
constexpr int RecordLength = 36;
// Marks a level that holds no value. ClampDasAlarms turns an alarm off once both its start and its
// stop hold this mark.
constexpr int32_t UnsetLevel = 0xFFA3;

// Offsets within a channel record.
constexpr int HighStartAt = 0;
constexpr int HighStopAt = 4;
constexpr int HighSetAt = 8;
constexpr int LowStartAt = 12;
constexpr int LowStopAt = 16;
constexpr int LowSetAt = 20;
constexpr int AlarmDelayAt = 24;
constexpr int AlarmReadAt = 32;
constexpr int AlarmChangedAt = 33;

// Reads four bytes at the offset as a signed little-endian integer, whatever the host's byte
// order.
int32_t readInt32(const char* record, int at) { return qFromLittleEndian<int32_t>(record + at); }

// Takes the eight little-endian bytes as an integer, then copies its bits into a double. The
// memcpy keeps the exact bit pattern without breaking aliasing rules.
double readFloat64(const char* record, int at)
{
    const uint64_t bits = qFromLittleEndian<uint64_t>(record + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void writeInt32(char* record, int at, int32_t value) { qToLittleEndian<int32_t>(value, record + at); }

// Mirrors readFloat64: the double's bits are copied out unchanged and stored low byte first.
void writeFloat64(char* record, int at, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<uint64_t>(bits, record + at);
}

// Each flag is read as an unsigned byte, so a value above 127 comes back as it was written.
void readRecord(channelmodel& channel, const char* record)
{
    channel.HighStart = readInt32(record, HighStartAt);
    channel.HighStop = readInt32(record, HighStopAt);
    channel.HighSet = uint8_t(record[HighSetAt]);
    channel.LowStart = readInt32(record, LowStartAt);
    channel.LowStop = readInt32(record, LowStopAt);
    channel.LowSet = uint8_t(record[LowSetAt]);
    channel.AlarmDelay = readFloat64(record, AlarmDelayAt);
    channel.AlarmRead = uint8_t(record[AlarmReadAt]);
    channel.AlarmChanged = uint8_t(record[AlarmChangedAt]);
}

// The record starts zero-filled, so the gap bytes are always written as zero. Each flag keeps only
// its low byte.
QByteArray recordOf(const channelmodel& channel)
{
    QByteArray record(RecordLength, '\0');
    char* bytes = record.data();
    writeInt32(bytes, HighStartAt, channel.HighStart);
    writeInt32(bytes, HighStopAt, channel.HighStop);
    bytes[HighSetAt] = char(channel.HighSet);
    writeInt32(bytes, LowStartAt, channel.LowStart);
    writeInt32(bytes, LowStopAt, channel.LowStop);
    bytes[LowSetAt] = char(channel.LowSet);
    writeFloat64(bytes, AlarmDelayAt, channel.AlarmDelay);
    bytes[AlarmReadAt] = char(channel.AlarmRead);
    bytes[AlarmChangedAt] = char(channel.AlarmChanged);
    return record;
}

// Leaves a channel with no alarm: all four levels unset, both alarms off, nothing read or changed,
// and no delay.
void clearAlarms(channelmodel& channel)
{
    channel.HighStart = channel.HighStop = channel.LowStart = channel.LowStop = UnsetLevel;
    channel.HighSet = channel.LowSet = channel.AlarmRead = channel.AlarmChanged = 0;
    channel.AlarmDelay = 0;
}

} // namespace

// With no channel tables, nothing changes. A missing, unnamed or unopenable file resets every
// alarm channel and sets AlarmType to 0.
void TMarlot::LoadDasFile()
{
    if (!Channels)
        return;
    // The last channel has no record. The max keeps a count of 0 from becoming -1.
    const int alarmChannels = std::max(NoChannels - 1, 0);
    QFile file(DasFilePath());
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        for (int channel = 0; channel < alarmChannels; ++channel)
            clearAlarms(Channels[channel]);
        AlarmType = 0;
        return;
    }
    // Only the expected length is read, so extra bytes in a longer file are ignored. With
    // NoChannels 5 there are 4 records, so 4 + 144 = 148 bytes are read.
    const QByteArray bytes = file.read(HeadLength + qint64(RecordLength) * alarmChannels);
    // A file shorter than the head keeps the AlarmType already held.
    if (bytes.size() >= HeadLength)
        AlarmType = uint8_t(bytes[0]);
    // A short file leaves the channels it does not reach as they were.
    const int records = std::min<int>(alarmChannels, int(std::max<qsizetype>(bytes.size() - HeadLength, 0) / RecordLength));
    // An 80-byte file with 4 alarm channels gives (80 - 4) / 36 = 2 records, so channels 2 and 3
    // keep their levels.
    for (int channel = 0; channel < records; ++channel)
        readRecord(Channels[channel], bytes.constData() + HeadLength + qsizetype(channel) * RecordLength);
    // Levels loaded from disk are fitted to the channels' current ranges before use.
    ClampDasAlarms();
}

// A channel uses its engineering-unit span and maximum, or else those of its range table entry.
// Channels with an unusable range or a zero span are left as they are.
void TMarlot::ClampDasAlarms()
{
    for (int channel = 0; Channels && channel + 1 < NoChannels; ++channel) {
        channelmodel& model = Channels[channel];
        int span = model.EUSpan;
        int maxVal = model.EUMaxVal;
        if (!model.UsingEU) {
            if (!RangeIndexUsable(model.Range))
                continue;
            span = Ranges[model.Range].Span;
            maxVal = Ranges[model.Range].MaxVal;
        }
        if (span == 0)
            continue; // no step to clamp by
        // The step is the least gap kept between start and stop. maxVal 1000 with span 200 gives
        // 5, while maxVal 100 with span 400 gives 0, raised to 1.
        const int step = std::max(maxVal / span, 1);
        if (model.HighSet) {
            // A high start above the maximum cannot trip, so the whole high alarm is unset.
            if (model.HighStart > maxVal)
                model.HighStart = model.HighStop = UnsetLevel;
            // The high stop must sit below the start. With start 500, stop 520 and step 5, the
            // stop becomes 495.
            if (model.HighStop != UnsetLevel && model.HighStop > model.HighStart)
                model.HighStop = model.HighStart - step;
            if (model.HighStart == UnsetLevel && model.HighStop == UnsetLevel)
                model.HighSet = 0;
        }
        if (model.LowSet) {
            // The low alarm mirrors the high one. A negative start unsets both levels, and a stop
            // below the start moves above it: start 100, stop 90 and step 5 give 105.
            if (model.LowStart < 0)
                model.LowStart = model.LowStop = UnsetLevel;
            if (model.LowStop != UnsetLevel && model.LowStop < model.LowStart)
                model.LowStop = model.LowStart + step;
            if (model.LowStart == UnsetLevel && model.LowStop == UnsetLevel)
                model.LowSet = 0;
        }
    }
}

// Returns false when there is no path or no tables. Otherwise it writes the head and one record
// for every channel but the last.
bool TMarlot::SaveDasFile()
{
    const QString path = DasFilePath();
    if (path.isEmpty() || !Channels)
        return false;
    // The three bytes after the alarm type stay zero.
    QByteArray bytes(HeadLength, '\0');
    bytes[0] = char(AlarmType);
    for (int channel = 0; channel + 1 < NoChannels; ++channel)
        bytes.append(recordOf(Channels[channel]));
    QSaveFile file(path);
    // True only when saveWhole reports success. On failure, the message below quotes the
    // QSaveFile's error text.
    if (platform::saveWhole(file, bytes))
        return true;
    if (Host)
        Host->showPausingTimers(QStringLiteral("The alarm file \"%1\" could not be written. %2")
                                    .arg(QDir::toNativeSeparators(path), file.errorString()),
                                MsgBoxStyle::MB_ICONERROR);
    return false;
}
