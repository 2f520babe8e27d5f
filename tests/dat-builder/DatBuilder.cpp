/*
 * Lays out a DAT file in order: any leading bytes, a header cut or padded to headerLength, one
 * record per channel, then for each run a 26-byte miniheader, its text and its readings. Header
 * and record words are big-endian, miniheader counts and intervals are 24-bit little-endian, and
 * readings are little-endian words. The offset helpers add up the same sizes.
 */
#include "DatBuilder.h"

namespace datbuilder {
namespace {

void putBig16(QByteArray& out, uint16_t value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

void putLittle16(QByteArray& out, uint16_t value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void putLittle24(QByteArray& out, uint32_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
    out.append(char((value >> 16) & 0xFF));
}

// Bytes a run adds after the channel records: 26 fixed miniheader bytes, its text, and two per
// reading. For example, 12 readings with the text "seed" give 26 + 4 + 24 = 54.
int runBytes(const RunRecord& run) { return 26 + int(run.text.size()) + 2 * int(run.readings.size()); }

QByteArray header(const DatFile& file)
{
    int dataLength = 0;
    for (const RunRecord& run : file.runs)
        dataLength += runBytes(run);
    QByteArray h;
    h.append('J');
    h.append(char(file.headerLength));
    h.append(file.loggerType);
    h.append(file.model);
    h.append(char(file.serialPart1));
    h.append(char(file.serialPart2));
    putBig16(h, file.serialSequence);
    h.append(char(file.firmware));
    h.append(char(file.noChannels));
    h.append(char(file.channels.size()));
    // The data length goes out as three big-endian bytes: bits 16 to 23 here, then the low 16
    // bits.
    h.append(char(dataLength >> 16));
    putBig16(h, uint16_t(dataLength));
    h.append(char(file.timeExponent));
    h.append(char(file.runsInMemory));
    h.append(char(file.trigger));
    h.append(char(file.logMode));
    h.append(char(file.recordLength));
    h.append(char(file.runs.size()));
    h.append(4, '\x11'); // identification bytes, carried unchanged
    h.append(char(file.specialCode));
    h.append('\x22');
    for (uint16_t word : file.coefficientWords)
        putBig16(h, word);
    // The full header is 34 bytes. The default of 20 ends with the run count; specialCode at
    // offset 24 needs 25 bytes and all four coefficient words need 34. Anything longer is filled
    // with 0x33.
    if (file.headerLength <= h.size())
        return h.left(file.headerLength);
    return h + QByteArray(file.headerLength - h.size(), '\x33');
}

QByteArray record(const ChannelRecord& channel, int length)
{
    QByteArray r;
    r.append(char(channel.number));
    r.append(char(channel.range));
    r.append(char(channel.type));
    r.append(char(channel.decimal));
    putBig16(r, channel.span);
    // min goes out as its two's-complement word, so -200 gives 0xFF38.
    putBig16(r, uint16_t(channel.min));
    putBig16(r, channel.maxVal);
    // Units are padded with spaces or cut to exactly 6 bytes, which brings the record to 16 bytes.
    r.append(channel.units.leftJustified(6, ' ', true));
    if (length == 24)
        for (uint16_t level : channel.alarms)
            putBig16(r, level);
    return r;
}

QByteArray miniheader(const RunRecord& run)
{
    QByteArray m;
    m.append('\xB0');
    m.append('\xFF');
    // The length byte counts the whole miniheader, text included.
    m.append(char(26 + run.text.size()));
    m.append('\x07');
    m.append('\x08');
    // This is a count of reading bytes, not of readings: 12 readings give 24, written 0x18 0x00
    // 0x00.
    putLittle24(m, uint32_t(2 * run.readings.size()));
    putLittle24(m, run.logInterval);
    putLittle24(m, run.secondInterval);
    for (uint8_t b : run.start)
        m.append(char(b));
    for (uint8_t b : run.end)
        m.append(char(b));
    return m + run.text;
}

} // namespace

QByteArray DatFile::bytes() const
{
    QByteArray out = leadingBytes + header(*this);
    for (const ChannelRecord& channel : channels)
        out += record(channel, recordLength);
    for (const RunRecord& run : runs) {
        out += miniheader(run);
        for (uint16_t reading : run.readings)
            putLittle16(out, reading);
    }
    return out;
}

int headerOffset(const DatFile& file) { return int(file.leadingBytes.size()); }

int firstRecordOffset(const DatFile& file) { return headerOffset(file) + file.headerLength; }

// With no leading bytes, the default header and three channels this is 0 + 20 + 3 × 16 = 68.
int firstMiniheaderOffset(const DatFile& file)
{
    return firstRecordOffset(file) + int(file.channels.size()) * file.recordLength;
}

DatFile threeChannelFile(std::vector<RunRecord> runs)
{
    DatFile file;
    for (uint8_t number = 0; number < 3; ++number) {
        ChannelRecord channel;
        channel.number = number;
        file.channels.push_back(channel);
    }
    file.runs = std::move(runs);
    return file;
}

DatFile loggingChannelsFile(int channels)
{
    DatFile file;
    // The logger has one input more than is logged, so there is room for an extra channel.
    file.noChannels = uint8_t(channels + 1);
    for (int number = 0; number < channels; ++number) {
        ChannelRecord channel;
        channel.number = uint8_t(number);
        file.channels.push_back(channel);
    }
    return file;
}

RunRecord countingRun(int sets, int channels, uint16_t first)
{
    RunRecord run;
    // Values past 65535 wrap through the uint16_t cast.
    for (int i = 0; i < sets * channels; ++i)
        run.readings.push_back(uint16_t(first + i));
    return run;
}

} // namespace datbuilder
