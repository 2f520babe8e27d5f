#pragma once
// A reading as a whole number of its range's last decimal place: raw x Span / MaxVal + Min, rounded half away
// from zero, computed exactly in integers. Kestrum's windows and the export library both show readings from
// this one integer, so a reading has the same digits wherever it appears. Header-only: the export library
// links none of Kestrum's code.

#include <cstdint>
#include <limits>
#include <string>

namespace platform {

// Counts wide enough for the sum of every reading of a run.
using WideCounts = __int128;

// numerator / denominator rounded half away from zero; denominator > 0.
template <class Integer>
constexpr Integer roundedQuotient(Integer numerator, Integer denominator)
{
    const Integer magnitude = (2 * (numerator < 0 ? -numerator : numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

// MaxVal must not be 0.
constexpr std::int64_t readingCounts(std::uint16_t raw, std::uint16_t span, std::int16_t min, std::uint16_t maxVal)
{
    const std::int64_t scaled = std::int64_t{raw} * span + std::int64_t{min} * maxVal; // the reading x MaxVal
    return roundedQuotient<std::int64_t>(scaled, maxVal);
}

// The counts with `decimals` digits after a '.' and at least one before it: 5755 with 1 decimal is "575.5",
// -5 with 2 is "-0.05", 7 with 0 is "7".
inline std::string countsText(WideCounts counts, int decimals)
{
    using Magnitude = unsigned __int128;
    Magnitude magnitude = counts < 0 ? Magnitude(0) - Magnitude(counts) : Magnitude(counts);
    std::string digits;
    if (magnitude <= std::numeric_limits<std::uint64_t>::max()) {
        digits = std::to_string(std::uint64_t(magnitude));
    } else {
        for (; magnitude != 0; magnitude /= 10)
            digits.insert(digits.begin(), char('0' + int(magnitude % 10)));
    }
    if (decimals > 0) {
        const auto places = static_cast<std::size_t>(decimals);
        if (digits.size() <= places)
            digits.insert(0, places + 1 - digits.size(), '0');
        digits.insert(digits.size() - places, 1, '.');
    }
    return counts < 0 ? '-' + digits : digits;
}

} // namespace platform
