/*
 * Reads the DAT file's channel records and decides where each logged channel's reading sits in a
 * reading set. read checks the header's channel count and record length, parses each record with
 * readRecord, then calls arrangeColumns. arrangeColumns numbers the words and orders the printed
 * columns. The first problem found is returned as the result code. The column list, word indexes
 * and firstChannel are set only by a read that reaches arrangeColumns.
 */
#include "palix1000/ChannelTable.h"

#include "palix1000/DatHeader.h"
#include "palix1000/DatSource.h"
#include "palix1000/ResultCode.h"

#include <cmath>

namespace palix {
namespace {

constexpr int ShortRecordLength = 16;
constexpr int AlarmRecordLength = 24;
constexpr int UnitsOffset = 10;
constexpr int UnitsLength = 6;
constexpr char UnitsDegreeMark = '\'';
constexpr char DegreeSign = '\xB0';

// Words are stored high byte first: the bytes 0x01 0x2C give 300.
std::uint16_t bigEndianWord(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]); }

ChannelKind kindOf(std::uint8_t typeCode)
{
    switch (typeCode) {
    case '2':
    case '3':
        return ChannelKind::Second;
    case '<':
    case '=':
        return ChannelKind::Count;
    case 'F':
        return ChannelKind::Time;
    default:
        return ChannelKind::Analogue;
    }
}

std::string unitsText(const std::uint8_t* bytes)
{
    std::string units;
    // Reading stops at a NUL or after six bytes, and an apostrophe becomes the degree sign, so 'C
    // followed by blanks gives °C.
    for (int i = 0; i < UnitsLength && bytes[i] != 0; ++i)
        units += bytes[i] == UnitsDegreeMark ? DegreeSign : static_cast<char>(bytes[i]);
    // When every byte is a blank, npos + 1 wraps to 0 and the whole string is erased, leaving it
    // empty.
    units.erase(units.find_last_not_of(' ') + 1);
    return units;
}

} // namespace

int ChannelTable::read(DatSource& source, const DatHeader& header)
{
    if (header.channelsLogged > MaxChannels)
        return TooManyChannels;
    if (header.recordLength < ShortRecordLength)
        return ChannelRecordShort;
    // Every record is read, logged or not, so each record lines up with its channel. A short read
    // stops with ChannelRecordShort.
    channels_.assign(static_cast<std::size_t>(header.channelsLogged), Channel{});
    for (Channel& channel : channels_) {
        // Bytes beyond the 24 that are parsed are skipped along with the record.
        const std::uint8_t* record = source.next(static_cast<std::size_t>(header.recordLength));
        if (!record)
            return ChannelRecordShort;
        if (const int code = readRecord(record, header.recordLength, channel))
            return code;
    }
    arrangeColumns();
    if (setWords_ == 0)
        return NoChannelToExport;
    return setWords_ > MaxSetWords ? ReadingSetTooLong : Success;
}

int ChannelTable::readRecord(const std::uint8_t* record, int recordLength, Channel& channel) const
{
    // The label is the first byte plus one, so byte 0 gives channel 1.
    channel.label = std::to_string(record[0] + 1);
    channel.rangeIndex = record[1];
    channel.typeCode = record[2];
    channel.kind = kindOf(channel.typeCode);
    channel.decimals = record[3];
    const std::uint16_t span = bigEndianWord(record + 4);
    const auto min = static_cast<std::int16_t>(bigEndianWord(record + 6));
    const std::uint16_t maxVal = bigEndianWord(record + 8);
    channel.units = unitsText(record + UnitsOffset);
    const double power = std::pow(10.0, channel.decimals);
    channel.rangeMin = min / power;
    // The range is set for every record before any check. Span 1000, min -100 and decimals 1 give
    // -10.0 to 90.0.
    channel.rangeMax = (span + min) / power;
    channel.hasAlarmWords = recordLength >= AlarmRecordLength;
    if (channel.hasAlarmWords)
        for (int i = 0; i < 4; ++i)
            channel.alarmWords[static_cast<std::size_t>(i)] = bigEndianWord(record + 16 + 2 * i);
    if (maxVal == 0)
        return MaxValZero; // refused in any record, logged or not
    if (!channel.logged())
        return Success;
    if (channel.kind == ChannelKind::Count)
        return Success; // counts print as they are: min 0, scale 1
    channel.min = min / power;
    // The scale maps raw 0..maxVal onto the span. Span 1000, maxVal 4000 and decimals 1 give 0.025
    // per count, so raw 4000 reads min + 100.
    channel.scale = static_cast<double>(span) / maxVal / power;
    channel.span = span;
    channel.rawMin = min;
    channel.maxVal = maxVal;
    const bool printsValues = channel.kind == ChannelKind::Analogue || channel.kind == ChannelKind::Second;
    // Only the analogue and second kinds print scaled values, so a zero scale, as from a span of
    // 0, fails only for them.
    return printsValues && channel.scale == 0.0 ? ScaleZero : Success;
}

void ChannelTable::arrangeColumns()
{
    columns_.clear();
    timeWordIndex_ = -1;
    channelsUsed_ = 0;
    int words = 0;
    Channel* timeChannel = nullptr;
    for (Channel& channel : channels_) {
        // A count channel is counted as used whether logged or not. Other kinds count only when
        // logged and not the time kind.
        if (channel.kind == ChannelKind::Count)
            ++channelsUsed_;
        if (!channel.logged())
            continue;
        if (channel.kind == ChannelKind::Time) {
            // Only the first logged time channel gets a word; any later one keeps wordIndex -1.
            if (!timeChannel)
                timeChannel = &channel;
            continue;
        }
        if (channel.kind != ChannelKind::Count)
            ++channelsUsed_;
        channel.wordIndex = words++;
    }
    if (timeChannel)
        timeChannel->wordIndex = timeWordIndex_ = words++;
    setWords_ = words;
    // Analogue channels come first, then the rest, each group in record order. The time channel
    // has a word but no column.
    for (bool analogue : {true, false})
        for (const Channel& channel : channels_)
            if (channel.wordIndex >= 0 && channel.kind != ChannelKind::Time &&
                (channel.kind == ChannelKind::Analogue) == analogue)
                columns_.push_back(&channel);
}

const Channel* ChannelTable::firstChannel() const
{
    // Returns the channel whose reading comes first in a set, which may be the time channel.
    // Returns nullptr when no channel has a word.
    for (const Channel& channel : channels_)
        if (channel.wordIndex == 0)
            return &channel;
    return nullptr;
}

} // namespace palix
