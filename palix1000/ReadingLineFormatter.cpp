/*
 * Builds the text of the readings files: the headings and one line per reading set. Channel
 * columns follow ChannelTable's column order, each reading taken as the little-endian 16-bit word
 * of the set at the channel's wordIndex. Marker codes become quoted lexicon texts, event channels
 * become eight binary digits and other channels become numbers. ForkLift and NotesColumn add their
 * columns after the channels, both in the headings and in the lines, so those two orders must
 * agree. The date text is cached per UTC day, which is why appendLine is not const.
 */
#include "palix1000/ReadingLineFormatter.h"

#include "palix1000/ChannelTable.h"
#include "palix1000/ForkLift.h"
#include "palix1000/Lexicon.h"
#include "palix1000/LineText.h"
#include "palix1000/NotesColumn.h"
#include "palix1000/NumberText.h"
#include "palix1000/ResultCode.h"
#include "palix1000/TimeScale.h"
#include "palix1000/TranslationOptions.h"

#include <algorithm>
#include <limits>

namespace palix {
namespace {

using LineText::appendQuoted;
using LineText::appendQuotedField;
using LineText::LineEnd;

// Raw words equal to one of these four codes are markers, checked before any channel conversion.
constexpr std::uint16_t HighCode = 0xFFA1;
constexpr std::uint16_t LowCode = 0xFFA2;
constexpr std::uint16_t OpenCode = 0xFFA4;
constexpr std::uint16_t DummyCode = 0xFFFC;
// Numbers are space-padded to at least three characters.
constexpr int ValueWidth = 3;
// Event inputs print most significant bit first: a value of 5 prints as "00000101".
constexpr int EventInputs = 8;
constexpr int ElapsedDecimals = 2;

} // namespace

// cachedDay_ starts below any real day, so the first line always formats its date.
ReadingLineFormatter::ReadingLineFormatter(const TranslationOptions& options, const ChannelTable& channels,
                                           const TimeScale& scale, ForkLift* forkLift, NotesColumn* notes)
    : options_(options), channels_(channels), scale_(scale), forkLift_(forkLift), notes_(notes),
      texts_(Lexicon::forLanguage(options.language)),
      dates_(options.dateFormat), cachedDay_(std::numeric_limits<std::int64_t>::min())
{
}

void ReadingLineFormatter::appendHeadings(std::string& out) const
{
    const char separator = options_.separator;
    // The fixed layout has a single heading line with units inside each heading, and no elapsed,
    // ForkLift or notes columns.
    if (options_.fixedLayout) {
        appendQuoted(out, texts_.date);
        appendQuotedField(out, separator, texts_.time);
        for (const Channel* channel : channels_.columns())
            appendQuotedField(out, separator,
                              std::string(texts_.fixedChannelHeading) + channel->label + " " + channel->units);
        out += LineEnd;
        return;
    }
    if (options_.dateAndTimeInTwoColumns()) {
        appendQuoted(out, texts_.date);
        appendQuotedField(out, separator, texts_.time);
    } else {
        appendQuoted(out, texts_.dateAndTime);
    }
    if (options_.elapsedTime)
        appendQuotedField(out, separator, texts_.elapsedTime);
    for (const Channel* channel : channels_.columns())
        appendQuotedField(out, separator, std::string(texts_.channelHeading) + channel->label);

    // The units line starts with an empty quoted field under the date (and one under the time in
    // the two-column form), so its columns line up with the headings.
    std::string unitsLine;
    appendQuoted(unitsLine, "");
    if (options_.dateAndTimeInTwoColumns())
        appendQuotedField(unitsLine, separator, "");
    if (options_.elapsedTime)
        appendQuotedField(unitsLine, separator, texts_.seconds);
    for (const Channel* channel : channels_.columns())
        appendQuotedField(unitsLine, separator, channel->units);
    // ForkLift and notes add to both heading lines, and this order matches the order of their
    // columns in appendLine.
    if (forkLift_)
        forkLift_->appendHeadings(out, unitsLine, separator);
    if (notes_)
        notes_->appendHeadings(out, unitsLine, separator);
    out += LineEnd;
    out += unitsLine;
    out += LineEnd;
}

bool ReadingLineFormatter::appendDateTime(std::string& out, std::int64_t seconds)
{
    // floorDivide puts times before 1970 on the previous day: -1 s is day -1 and second 86399 of
    // that day, 23:59:59.
    const std::int64_t day = UtcTime::floorDivide(seconds, UtcTime::SecondsPerDay);
    if (day != cachedDay_) {
        cachedDate_.clear();
        // On failure cachedDay_ is left unchanged, so the next line tries the date again;
        // appendLine turns the false into code 27.
        if (!dates_.appendDate(cachedDate_, UtcTime::fromDays(day)))
            return false;
        cachedDay_ = day;
    }
    out += '"';
    out += cachedDate_;
    // Two columns give "date"<separator>"time"; otherwise one field "date time".
    if (options_.dateAndTimeInTwoColumns()) {
        out += '"';
        out += options_.separator;
        out += '"';
    } else {
        out += ' ';
    }
    const auto secondOfDay = static_cast<int>(seconds - day * UtcTime::SecondsPerDay);
    CivilDateTime time;
    time.hour = secondOfDay / 3600;
    time.minute = secondOfDay / 60 % 60;
    time.second = secondOfDay % 60;
    DateTimeText::appendTime(out, time);
    out += '"';
    return true;
}

int ReadingLineFormatter::appendLine(std::string& out, std::int64_t lineSeconds, std::int64_t elapsedUnits,
                                     const std::uint8_t* set)
{
    if (!appendDateTime(out, lineSeconds))
        return DateFormatInvalid;
    if (options_.elapsedTime) {
        out += options_.separator;
        // The elapsed column is in the display unit, while ForkLift and the notes are given plain
        // seconds.
        NumberText::appendFixed(out, scale_.seconds(elapsedUnits) * scale_.displayUnit(), ElapsedDecimals);
    }
    appendChannels(out, set);
    const double elapsedSeconds = scale_.seconds(elapsedUnits);
    if (forkLift_)
        forkLift_->appendColumns(out, options_.separator, elapsedSeconds, set);
    if (notes_)
        notes_->appendDueNote(out, options_.separator, elapsedSeconds);
    out += LineEnd;
    return Success;
}

void ReadingLineFormatter::appendCustomLine(std::string& out, char positionLetter, const std::uint8_t* set) const
{
    // The custom prefix is written as it is, without quotes.
    out += options_.customPrefix;
    out += '"';
    out += positionLetter;
    out += '"';
    appendChannels(out, set);
    out += LineEnd;
}

void ReadingLineFormatter::appendChannels(std::string& out, const std::uint8_t* set) const
{
    for (const Channel* channel : channels_.columns()) {
        out += options_.separator;
        appendReading(out, *channel, word(set, channel->wordIndex));
    }
}

void ReadingLineFormatter::appendReading(std::string& out, const Channel& channel, std::uint16_t raw) const
{
    switch (raw) {
    case HighCode:
        return appendQuoted(out, texts_.high);
    case LowCode:
        return appendQuoted(out, texts_.low);
    case DummyCode:
        return appendQuoted(out, texts_.noData);
    case OpenCode:
        return appendQuoted(out, texts_.open);
    default:
        break;
    }
    if (channel.isEvent()) {
        // Only the low byte of the word goes through valueOf, and the result's bits are printed.
        const auto inputs = static_cast<unsigned>(static_cast<long long>(channel.valueOf(raw & 0xFF)));
        for (int bit = EventInputs - 1; bit >= 0; --bit)
            out += (inputs >> bit & 1) ? '1' : '0';
        return;
    }
    const std::size_t start = out.size();
    // A Count channel prints the raw word itself with its decimals; other channels print the exact
    // reading from countsOf.
    if (channel.kind == ChannelKind::Count)
        NumberText::appendFixed(out, raw, channel.decimals, ValueWidth); // counts print as they are
    else
        NumberText::appendReading(out, channel.countsOf(raw), channel.decimals, ValueWidth);
    // Only the text this reading added, from start on, has its points replaced, so separators and
    // earlier columns keep theirs.
    if (options_.decimalSeparator != '.')
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '.', options_.decimalSeparator);
}

} // namespace palix
