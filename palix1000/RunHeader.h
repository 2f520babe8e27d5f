#pragma once
// The miniheader that opens each run of a DAT file.

#include <array>
#include <cstdint>
#include <string>

namespace palix {

class DatSource;

class RunHeader {
public:
    static constexpr std::uint8_t Mark0 = 0xB0;
    static constexpr std::uint8_t Mark1 = 0xFF;
    static constexpr int FixedLength = 26; // up to the run text

    // Reads the miniheader at the source's position: 0, 19 (cut short) or 20 (mark wrong).
    int read(DatSource& source);
    // Start and end as seconds since 1970 in UTC; two-digit years below 70 are 20xx, others 19xx.
    std::int64_t startSeconds() const { return secondsOf(start); }
    std::int64_t endSeconds() const { return secondsOf(end); }

    // Reads the data lengths of the runs from `offset` on without moving the source: the number of reading
    // sets of `setBytes` bytes that the runs announce. Stops quietly at the first damaged miniheader.
    static std::uint64_t countSets(const DatSource& source, std::uint64_t offset, int runs, int setBytes);

    std::string text; // Windows-1252 bytes, no terminator
    std::uint32_t dataLength = 0;
    std::uint32_t logInterval = 0;
    std::array<std::uint8_t, 6> start{}; // second, minute, hour, day, month, two-digit year
    std::array<std::uint8_t, 6> end{};

private:
    static std::int64_t secondsOf(const std::array<std::uint8_t, 6>& fields);
};

} // namespace palix
