#pragma once
// The headings and reading lines of the readings files.

#include "palix1000/DateTimeText.h"

#include <cstdint>
#include <string>

namespace palix {

class ChannelTable;
class ForkLift;
class NotesColumn;
class TimeScale;
class TranslationOptions;
struct Channel;
struct Lexicon;

class ReadingLineFormatter {
public:
    // forkLift and notes, when given, add their columns to the headings and reading lines.
    ReadingLineFormatter(const TranslationOptions& options, const ChannelTable& channels, const TimeScale& scale,
                         ForkLift* forkLift = nullptr, NotesColumn* notes = nullptr);

    void appendHeadings(std::string& out) const;
    // The line of one reading set at a time in seconds since 1970 (UTC) and elapsed time units since the
    // run's start: 0, or 27 when the date format cannot write it.
    int appendLine(std::string& out, std::int64_t lineSeconds, std::int64_t elapsedUnits, const std::uint8_t* set);
    // A custom line: the prefix, the set's position letter in quotes, then the channel columns.
    void appendCustomLine(std::string& out, char positionLetter, const std::uint8_t* set) const;

    static std::uint16_t word(const std::uint8_t* set, int index)
    {
        return static_cast<std::uint16_t>(set[2 * index] | set[2 * index + 1] << 8);
    }

private:
    bool appendDateTime(std::string& out, std::int64_t seconds);
    void appendChannels(std::string& out, const std::uint8_t* set) const;
    void appendReading(std::string& out, const Channel& channel, std::uint16_t raw) const;

    const TranslationOptions& options_;
    const ChannelTable& channels_;
    const TimeScale& scale_;
    ForkLift* forkLift_;
    NotesColumn* notes_;
    const Lexicon& texts_;
    DateTimeText dates_;
    std::int64_t cachedDay_;
    std::string cachedDate_;
};

} // namespace palix
