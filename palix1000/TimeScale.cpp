/*
 * Converts counts of a DAT file's time unit into whole seconds, fractional seconds and interval
 * text, all from one signed power-of-ten exponent fixed at construction. The constructor derives
 * the unit length and the display unit once. wholeSeconds uses exact integer division for small
 * negative exponents and the clamped floating path otherwise.
 */
#include "palix1000/TimeScale.h"

#include "palix1000/NumberText.h"

#include <algorithm>
#include <cmath>

namespace palix {
namespace {

// Far beyond any real run; keeps the integer conversions of nonsense time units defined.
constexpr double MaxSeconds = 1e15;

std::int64_t clampedWhole(double value) { return static_cast<std::int64_t>(std::min(std::floor(value), MaxSeconds)); }

} // namespace

// Read as int8_t, the byte 0xFD means -3, so unitSeconds_ and displayUnit_ are both 0.001. The
// byte 0xFF gives -1 but a display unit of 1.
TimeScale::TimeScale(std::uint8_t exponentByte)
    : exponent_(static_cast<std::int8_t>(exponentByte)), unitSeconds_(std::pow(10.0, exponent_)),
      displayUnit_(exponentByte >= 0x80 && exponentByte <= 0xFE ? std::pow(10.0, exponentByte - 256) : 1.0)
{
}

std::int64_t TimeScale::wholeSeconds(std::int64_t units) const
{
    if (exponent_ == 0)
        return units;
    // 10^18 is the largest power of ten that an int64_t holds. With exponent -3, 12345 units are
    // divided by 1000 and give 12.
    if (exponent_ < 0 && exponent_ >= -18) {
        std::int64_t divisor = 1;
        for (int i = 0; i < -exponent_; ++i)
            divisor *= 10;
        return units / divisor;
    }
    return clampedWhole(seconds(units));
}

double TimeScale::seconds(std::int64_t units) const { return static_cast<double>(units) * unitSeconds_; }

std::string TimeScale::intervalText(std::uint32_t interval) const
{
    std::string text;
    if (displayUnit_ != 1.0) {
        NumberText::appendFixed(text, interval * displayUnit_, 3);
        text += " seconds";
        return text;
    }
    // With exponent 0 and interval 3725, hours is 1, minutes is 1 and the seconds are 3725 % 60 =
    // 5, giving 01:01:05.
    const double total = seconds(interval);
    const std::int64_t hours = clampedWhole(total / 3600);
    const std::int64_t minutes = clampedWhole((total - static_cast<double>(hours) * 3600) / 60);
    NumberText::appendInteger(text, hours, 2);
    text += ':';
    NumberText::appendInteger(text, minutes, 2);
    text += ':';
    if (exponent_ == 0)
        NumberText::appendInteger(text, static_cast<std::int64_t>(interval) % 60, 2);
    else
        NumberText::appendFixed(text, total - static_cast<double>(hours) * 3600 - static_cast<double>(minutes) * 60, 3);
    return text;
}

} // namespace palix
