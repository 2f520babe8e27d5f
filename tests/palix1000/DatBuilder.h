#pragma once
// Builds DAT files byte by byte for the translation tests and benchmarks: a global header, channel records of
// 16 or 24 bytes, then runs of a miniheader and interleaved little-endian readings.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dat_builder {

constexpr std::uint16_t High = 0xFFA1;
constexpr std::uint16_t Low = 0xFFA2;
constexpr std::uint16_t Unset = 0xFFA3;
constexpr std::uint16_t Open = 0xFFA4;
constexpr std::uint16_t Dummy = 0xFFFC;
constexpr std::uint16_t MaxTime = 0xFD20;
constexpr std::uint16_t NotSet = 0xFFFF;

struct Channel {
    std::uint8_t number = 0;
    std::uint8_t rangeIndex = 2;
    std::uint8_t typeCode = 31;
    std::uint8_t decimals = 1;
    std::uint16_t span = 1000;
    std::int16_t min = 0;
    std::uint16_t maxVal = 1000;
    std::string units; // up to six bytes, blank-padded when written
    std::array<std::uint16_t, 4> alarms{NotSet, NotSet, NotSet, NotSet};
};

// second, minute, hour, day, month, two-digit year
using TimeFields = std::array<std::uint8_t, 6>;

struct Run {
    std::string text;
    std::uint32_t logInterval = 60;
    TimeFields start{6, 5, 4, 1, 2, 3};
    TimeFields end{6, 7, 4, 1, 2, 3};
    std::vector<std::vector<std::uint16_t>> sets;
    std::optional<std::uint32_t> dataLength; // default: the bytes of the sets
};

struct File {
    char typeLetter = 'K';
    char model = '1';
    std::uint8_t serialPart1 = 5;
    std::uint8_t serialPart2 = 12;
    std::uint16_t sequence = 345;
    std::uint8_t loggerChannels = 8;
    std::uint8_t timeExponent = 0;
    std::uint8_t recordLength = 24;
    std::uint8_t headerLength = 34;
    std::optional<std::uint8_t> runCount; // default: the number of runs
    std::vector<Channel> channels;
    std::vector<Run> runs;

    QByteArray toBytes() const;
};

// Sets of `channels` readings, each reading from a simple repeating pattern.
std::vector<std::vector<std::uint16_t>> patternSets(int sets, int channels);

} // namespace dat_builder
