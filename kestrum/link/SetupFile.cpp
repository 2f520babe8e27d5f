/*
 * Writes setup files and reads them back. build puts the name, converted by platform::toCp1252,
 * and a NUL ahead of the records from buildRecords. buildRecords writes the log interval, scan
 * interval, start time and start date, then each channel's records, then the 'a' mode record.
 * appendRecord frames each record with a length byte 3 more than its data. storedName and
 * recordsOffset find the name and the records in a file. readRecords walks the records back, so it
 * must see exactly the bytes after the name's NUL.
 */
#include "SetupFile.h"

#include "CommandData.h"
#include "TMarlot.h"
#include "platform/Cp1252.h"
#include "platform/DayTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace setupfile {

namespace {

constexpr double SecondsPerDay = 86400.0;
// A channel whose Range equals this gets 'q' and 'p' records.
constexpr uint8_t UsingEURange = 1;
constexpr int MaxMemoryThousands = 9999; // the field has four digits
constexpr int MaxSensorOn = 999;         // the logger's longest sensor switch-on time, in seconds
// Counts the length byte, the letter and one byte more than the record occupies.
constexpr int MinimumRecordLength = 3;

void appendRecord(QByteArray& records, char letter, const CommandData& data)
{
    // Example: 8 bytes of clock text give a length byte of 11, and the record occupies 10 bytes.
    records.append(char(uint8_t(data.size() + MinimumRecordLength)));
    records.append(letter);
    records.append(data.bytes());
}

// "HH:MM:SS": the time of day of a value in days.
CommandData clockText(double days)
{
    const platform::DayTimeParts time = platform::decodeDateTime(days);
    char text[16];
    // Each field is zero-padded to two digits, so the text is exactly 8 characters.
    std::snprintf(text, sizeof text, "%2.2u:%2.2u:%2.2u", unsigned(time.hour), unsigned(time.minute), unsigned(time.second));
    return CommandData().chars(text, 8);
}

// "00:00:0S.T": a log interval below ten seconds with its tenths.
CommandData fastIntervalText(double days)
{
    // Rounded to tenths, with negatives clamped to 0. Only the seconds' units digit and the tenths
    // digit are written. Example: 2.5 s gives 25 tenths and "00:00:02.5".
    const long long tenths = std::max(0LL, std::llround(days * SecondsPerDay * 10));
    char text[16];
    std::snprintf(text, sizeof text, "00:00:0%u.%u", unsigned(tenths / 10 % 10), unsigned(tenths % 10));
    return CommandData().chars(text, 10);
}

CommandData dateText(double days)
{
    const platform::DayTimeParts date = platform::decodeDateTime(days);
    char text[16];
    std::snprintf(text, sizeof text, "%2.2u/%2.2u/%2.2u", unsigned(date.day), unsigned(date.month),
                  unsigned(TMarlot::TwoDigitYear(date.year)));
    return CommandData().chars(text, 8);
}

CommandData statusText(const TMarlot& model, char lastByte)
{
    // Written as two bytes: '0' plus sensorOn/10, then '0' plus sensorOn%10. Example: 45 gives '4'
    // and '5'.
    const int sensorOn = std::clamp(int(model.SensorOn), 0, MaxSensorOn);
    char memory[8];
    // Example: 123456 bytes in use gives 123, written as "0123".
    std::snprintf(memory, sizeof memory, "%4.4d", std::clamp(model.MemoryInUse / 1000, 0, MaxMemoryThousands));
    // 12 data bytes, so the record's length byte is 15.
    return CommandData()
        .byte(model.LogStatus.load())
        .byte(model.MemMode)
        .byte(model.ExtTrig)
        .byte(model.LogMode)
        .chars(memory, 4)
        .byte('0' + sensorOn / 10)
        .byte('0' + sensorOn % 10)
        .byte(model.DateFormat)
        .byte(lastByte);
}

// The edit-channel dialog's copy of the channel while it holds this logger's channels, else the model's.
const channelmodel& editedChannel(const TMarlot& model, int channel)
{
    // WorkingCopy, when not null, is indexed by channel like Channels.
    return model.WorkingCopy ? model.WorkingCopy[channel] : model.Channels[channel];
}

void appendAlarmRecord(QByteArray& records, const TMarlot& model, int i)
{
    const channelmodel& channel = model.Channels[i];
    const int unset = model.AlarmUnsetValue();
    CommandData data;
    data.byte(i);
    // Scheme 1 writes four words, scheme 2 writes two, and scheme 6 writes one, each after the
    // channel byte.
    switch (model.AlarmType) {
    case 1:
        if (channel.HighSet)
            data.word(channel.HighStart).word(channel.HighStop);
        else
            data.word(unset).word(unset);
        // The low pair is written stop before start, the reverse of the high pair's order.
        if (channel.LowSet)
            data.word(channel.LowStop).word(channel.LowStart);
        else
            data.word(unset).word(unset);
        break;
    case 2:
        data.word(channel.HighSet ? channel.HighStart : unset);
        // The set flag comes from the edited channel, but the value written comes from the model's
        // channel.
        data.word(editedChannel(model, i).LowSet ? channel.LowStart : unset);
        break;
    case 6:
        // Whole seconds, truncated. Example: a LogPeriod of 1/1440 day gives 60.
        data.word(int(std::trunc(channel.LogPeriod * SecondsPerDay)));
        break;
    default:
        return; // the other alarm schemes have no per-channel record
    }
    appendRecord(records, 'w', data);
}

void appendChannelRecords(QByteArray& records, const TMarlot& model, int i)
{
    const channelmodel& channel = model.Channels[i];
    const bool engineeringUnits = channel.Range == UsingEURange;
    if (engineeringUnits) {
        // 16 data bytes: the channel, three single-byte fields, three words and 6 bytes of unit
        // text taken from the edited channel.
        appendRecord(records, 'q', CommandData()
                                       .byte(i)
                                       .byte(channel.EUHWRange)
                                       .byte(channel.EUType)
                                       .byte(channel.EUDecimal)
                                       .word(channel.EUSpan)
                                       .word(channel.EUMin)
                                       .word(channel.EUMaxVal)
                                       .text(editedChannel(model, i).EUUnits, 6));
    }
    // Every channel gets 's'. The order is q, s, w, c, p, W, with q and p only in engineering
    // units and w and W only when alarms are available.
    appendRecord(records, 's', CommandData().byte(i).byte(channel.Range));
    if (model.AlarmsAvailable)
        appendAlarmRecord(records, model, i);
    appendRecord(records, 'c', CommandData().byte(i));
    if (engineeringUnits)
        appendRecord(records, 'p', CommandData().byte(i));
    if (model.AlarmsAvailable)
        appendRecord(records, 'W', CommandData().byte(i));
}

} // namespace

QByteArray buildRecords(const TMarlot& model)
{
    QByteArray records;
    // Fast logging writes the 10-byte form, otherwise the 8-byte clock text.
    appendRecord(records, 'n', model.FastLogging ? fastIntervalText(model.LogInt) : clockText(model.LogInt));
    appendRecord(records, 'i', clockText(model.ScanInt));
    appendRecord(records, 'k', clockText(model.StartTime));
    appendRecord(records, 'm', dateText(model.StartDate));
    // A null Channels means no channel records at all.
    for (int i = 0; model.Channels && i < model.NoChannels; ++i)
        appendChannelRecords(records, model, i);
    // The mode record ends with '0' when the buttons are enabled and '1' otherwise.
    appendRecord(records, 'a', statusText(model, model.ButtonsEnabled ? '0' : '1'));
    return records;
}

// An energy logger's mode record always ends with '1'.
QByteArray buildEnergySettingRecords(const TMarlot& model)
{
    // There is no scan interval and no channel record. The four records occupy 10 + 10 + 10 + 14 =
    // 44 bytes, which is EnergySettingRecordsLength.
    QByteArray records;
    appendRecord(records, 'n', clockText(model.LogInt));
    appendRecord(records, 'k', clockText(model.StartTime));
    appendRecord(records, 'm', dateText(model.StartDate));
    appendRecord(records, 'a', statusText(model, '1'));
    return records;
}

QByteArray build(const TMarlot& model)
{
    QByteArray file = platform::toCp1252(model.Name);
    file.append('\0');
    file.append(buildRecords(model));
    return file;
}

namespace {

QByteArray storedNameBytes(const QByteArray& head)
{
    // Only the first NameFieldBytes bytes are searched. Without a NUL, all of them (or the whole
    // head, if shorter) form the name.
    const QByteArray field = head.left(NameFieldBytes);
    const qsizetype nul = field.indexOf('\0');
    return nul < 0 ? field : field.left(nul);
}

} // namespace

QString storedName(const QByteArray& head) { return platform::fromCp1252(storedNameBytes(head)); }

// Example: "AB\0..." gives 3. A file of just "AB" gives min(2, 3) = 2, and so no records.
qsizetype recordsOffset(const QByteArray& file) { return std::min(file.size(), storedNameBytes(file).size() + 1); }

std::optional<std::vector<Record>> readRecords(const QByteArray& recordBytes)
{
    std::vector<Record> records;
    qsizetype at = 0;
    while (at < recordBytes.size()) {
        // The length byte is read unsigned, so 0 to 255.
        const int length = uint8_t(recordBytes[at]);
        const qsizetype occupied = length - 1;
        // Empty input yields an empty list, not nothing.
        if (length < MinimumRecordLength || occupied > recordBytes.size() - at)
            return std::nullopt;
        // Example: bytes 5, 's', 0, 1 give length 5 and data 0, 1. The record occupies 4 bytes.
        records.push_back({recordBytes[at + 1], recordBytes.mid(at + 2, length - MinimumRecordLength)});
        at += occupied;
    }
    return records;
}

} // namespace setupfile
