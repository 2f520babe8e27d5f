/*
 * Serialises a dat_builder::File into bytes: a fixed header, one padded record per channel, then
 * for each run a miniheader, its text and its readings. The header's three-byte data length is
 * summed from the runs using the same dataLengthOf and 26-byte miniheader that runBytes writes,
 * unless a run overrides dataLength, which lets tests build files whose declared lengths disagree
 * with their contents. Header and channel words are big-endian, while run lengths, intervals and
 * readings are little-endian.
 */
#include "DatBuilder.h"

namespace dat_builder {
namespace {

void appendBigEndian(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(static_cast<char>(value >> 8));
    bytes.append(static_cast<char>(value & 0xFF));
}

void appendLittleEndian(QByteArray& bytes, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes.append(static_cast<char>(value >> (8 * i) & 0xFF));
}

std::uint32_t dataLengthOf(const Run& run)
{
    std::uint32_t words = 0;
    for (const auto& set : run.sets)
        words += static_cast<std::uint32_t>(set.size());
    // Each reading takes two bytes, so 3 sets of 4 readings give 24 unless dataLength overrides
    // it.
    return run.dataLength.value_or(words * 2);
}

QByteArray header(const File& file)
{
    // The header is zero-filled to headerLength, so any byte not assigned below stays zero.
    QByteArray bytes(file.headerLength, '\0');
    bytes[0] = 'J';
    bytes[1] = static_cast<char>(file.headerLength);
    bytes[2] = file.typeLetter;
    bytes[3] = file.model;
    bytes[4] = static_cast<char>(file.serialPart1);
    bytes[5] = static_cast<char>(file.serialPart2);
    bytes[6] = static_cast<char>(file.sequence >> 8);
    bytes[7] = static_cast<char>(file.sequence & 0xFF);
    bytes[9] = static_cast<char>(file.loggerChannels);
    bytes[10] = static_cast<char>(file.channels.size());
    std::uint32_t dataLength = 0;
    for (const Run& run : file.runs)
        dataLength += 26 + static_cast<std::uint32_t>(run.text.size()) + dataLengthOf(run);
    bytes[11] = static_cast<char>(dataLength >> 16 & 0xFF);
    bytes[12] = static_cast<char>(dataLength >> 8 & 0xFF);
    bytes[13] = static_cast<char>(dataLength & 0xFF);
    bytes[14] = static_cast<char>(file.timeExponent);
    bytes[15] = static_cast<char>(file.runs.size());
    bytes[18] = static_cast<char>(file.recordLength);
    // runCount lets byte 19 disagree with the number of runs actually written, which byte 15
    // records.
    bytes[19] = static_cast<char>(file.runCount.value_or(static_cast<std::uint8_t>(file.runs.size())));
    return bytes;
}

QByteArray channelRecord(const Channel& channel, int recordLength)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(channel.number));
    bytes.append(static_cast<char>(channel.rangeIndex));
    bytes.append(static_cast<char>(channel.typeCode));
    bytes.append(static_cast<char>(channel.decimals));
    appendBigEndian(bytes, channel.span);
    // The signed minimum goes out in two's complement, so -5 becomes FF FB.
    appendBigEndian(bytes, static_cast<std::uint16_t>(channel.min));
    appendBigEndian(bytes, channel.maxVal);
    bytes.append(QByteArray::fromStdString(channel.units).leftJustified(6, ' ', true));
    // Four single bytes, three words and six unit bytes fill 16 bytes, so alarm words are added
    // only to records of 24 bytes or more.
    if (recordLength >= 24)
        for (std::uint16_t word : channel.alarms)
            appendBigEndian(bytes, word);
    // Padding or truncating to recordLength keeps every channel record at the declared size.
    return bytes.leftJustified(recordLength, '\0', true);
}

QByteArray runBytes(const Run& run)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(0xB0));
    bytes.append(static_cast<char>(0xFF));
    // 26 counts the fixed fields: two marker bytes, this byte, two zeros, three 3-byte fields and
    // two 6-byte times.
    bytes.append(static_cast<char>(26 + run.text.size()));
    bytes.append(2, '\0');
    appendLittleEndian(bytes, dataLengthOf(run), 3);
    appendLittleEndian(bytes, run.logInterval, 3);
    // The log interval fills two adjacent three-byte fields with the same value.
    appendLittleEndian(bytes, run.logInterval, 3);
    for (std::uint8_t field : run.start)
        bytes.append(static_cast<char>(field));
    for (std::uint8_t field : run.end)
        bytes.append(static_cast<char>(field));
    bytes.append(QByteArray::fromStdString(run.text));
    for (const auto& set : run.sets)
        for (std::uint16_t word : set)
            appendLittleEndian(bytes, word, 2);
    return bytes;
}

} // namespace

QByteArray File::toBytes() const
{
    QByteArray bytes = header(*this);
    for (const Channel& channel : channels)
        bytes.append(channelRecord(channel, recordLength));
    for (const Run& run : runs)
        bytes.append(runBytes(run));
    return bytes;
}

std::vector<std::vector<std::uint16_t>> patternSets(int sets, int channels)
{
    std::vector<std::vector<std::uint16_t>> result(static_cast<std::size_t>(sets));
    for (int set = 0; set < sets; ++set)
        for (int channel = 0; channel < channels; ++channel)
            result[static_cast<std::size_t>(set)].push_back(static_cast<std::uint16_t>((set * 7 + channel * 13) % 1000));
    return result;
}

} // namespace dat_builder
