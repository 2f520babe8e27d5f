#pragma once
// A reading as a whole number of its range's last decimal place: raw x Span / MaxVal + Min, rounded half away
// from zero, computed exactly in integers. Kestrum's windows and the export library both show readings from
// this one integer, so a reading has the same digits wherever it appears. Header-only: the export library
// links none of Kestrum's code.

#include <cstdint>
#include <string>

namespace platform {

// MaxVal must not be 0.
constexpr std::int64_t readingCounts(std::uint16_t raw, std::uint16_t span, std::int16_t min, std::uint16_t maxVal)
{
    const std::int64_t scaled = std::int64_t{raw} * span + std::int64_t{min} * maxVal; // the reading x MaxVal
    const std::int64_t magnitude = (2 * (scaled < 0 ? -scaled : scaled) + maxVal) / (2 * std::int64_t{maxVal});
    return scaled < 0 ? -magnitude : magnitude;
}

// The counts with `decimals` digits after a '.' and at least one before it: 5755 with 1 decimal is "575.5",
// -5 with 2 is "-0.05", 7 with 0 is "7".
inline std::string countsText(std::int64_t counts, int decimals)
{
    std::string digits = std::to_string(counts < 0 ? -counts : counts);
    if (decimals <= 0)
        return counts < 0 ? '-' + digits : digits;
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places)
        digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, 1, '.');
    return counts < 0 ? '-' + digits : digits;
}

} // namespace platform
