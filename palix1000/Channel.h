#pragma once
// One channel record of a DAT file as the translation uses it.

#include "platform/ReadingCounts.h"

#include <array>
#include <cstdint>
#include <string>

namespace palix {

// '2' and '3' are the second kind, '<' and '=' count kinds, 'F' the time channel, every other code analogue.
enum class ChannelKind { Analogue, Second, Count, Time };

struct Channel {
    static constexpr std::uint8_t EventType = '=';
    static constexpr std::uint16_t NotSetWord = 0xFFFF;

    std::string label;   // the channel number + 1
    int rangeIndex = 0;  // 0: not logged, no column
    int decimals = 0;
    double min = 0.0;    // Min / 10^decimals
    double scale = 1.0;  // Span / MaxVal / 10^decimals
    std::uint16_t span = 1; // the record's own figures, from which a reading's digits are computed exactly
    std::int16_t rawMin = 0;
    std::uint16_t maxVal = 1;
    double rangeMin = 0.0; // Min / 10^decimals and (Span + Min) / 10^decimals, for every record
    double rangeMax = 0.0;
    std::string units;   // Windows-1252, trailing blanks dropped
    std::uint8_t typeCode = 0;
    ChannelKind kind = ChannelKind::Analogue;
    bool hasAlarmWords = false;                    // 24-byte records only
    std::array<std::uint16_t, 4> alarmWords{};     // high start, high stop, low stop, low start
    int wordIndex = -1;                            // position of its reading in a set

    bool logged() const { return rangeIndex != 0; }
    bool isEvent() const { return typeCode == EventType; }
    double valueOf(std::uint16_t raw) const { return min + raw * scale; }
    // The reading in counts of its last decimal place, rounded as Kestrum shows it.
    std::int64_t countsOf(std::uint16_t raw) const { return platform::readingCounts(raw, span, rawMin, maxVal); }
    // A pair whose two words are both 0xFFFF is not set, as in every other reader of the format.
    bool highPairSet() const { return pairSet(0); }
    bool lowPairSet() const { return pairSet(2); }
    bool alarmWordSet(int index) const { return pairSet(index < 2 ? 0 : 2); }

private:
    bool pairSet(int first) const
    {
        return hasAlarmWords && !(alarmWords[first] == NotSetWord && alarmWords[first + 1] == NotSetWord);
    }
};

} // namespace palix
