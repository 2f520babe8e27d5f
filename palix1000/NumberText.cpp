#include "palix1000/NumberText.h"

#include "platform/ReadingCounts.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace palix::NumberText {
namespace {

constexpr int FastMaxDecimals = 9;
constexpr std::array<std::uint64_t, FastMaxDecimals + 1> PowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
// Below this the product value x 10^decimals is within 2^-13 of its true value, so a fraction further than
// this margin from one half rounds the same way as the exact binary value does.
constexpr double FastMaxMagnitude = 0x1p40;
constexpr double TieMargin = 1e-3;
// Enough for any double with up to 255 decimals.
constexpr std::size_t FixedBufferSize = 640;

char* writeDigits(char* end, std::uint64_t value, int digits)
{
    for (int i = 0; i < digits; ++i) {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return end;
}

// printf's result when it can be had from integer arithmetic; nullptr when the value is too near a tie,
// too large or has too many decimals, and printf's own algorithm must decide.
char* formatFixedFast(char* out, double value, int decimals)
{
    if (decimals > FastMaxDecimals || !std::isfinite(value))
        return nullptr;
    const double magnitude = std::fabs(value) * static_cast<double>(PowersOfTen[decimals]);
    if (!(magnitude < FastMaxMagnitude))
        return nullptr;
    const double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;
    if (std::fabs(fraction - 0.5) < TieMargin)
        return nullptr;
    const std::uint64_t rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (std::signbit(value))
        *out++ = '-';
    out = std::to_chars(out, out + 24, rounded / PowersOfTen[decimals]).ptr;
    if (decimals > 0) {
        *out++ = '.';
        out += decimals;
        writeDigits(out, rounded % PowersOfTen[decimals], decimals);
    }
    return out;
}

// The value lies exactly halfway between two numbers of `decimals` places: its lowest set bit is worth
// 2^-(decimals + 1), for only then are its exact decimal digits those places and a final 5.
bool isExactHalf(double value, int decimals)
{
    if (value == 0.0 || !std::isfinite(value))
        return false;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent);
    const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, std::numeric_limits<double>::digits));
    const int lowestBit = exponent - std::numeric_limits<double>::digits + std::countr_zero(bits);
    return lowestBit == -(decimals + 1);
}

} // namespace

void appendInteger(std::string& out, long long value, int minDigits)
{
    char digits[24];
    const unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value);
    const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    const int length = static_cast<int>(end - digits);
    if (value < 0)
        out += '-';
    const int width = minDigits - (value < 0 ? 1 : 0);
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), '0');
    out.append(digits, static_cast<std::size_t>(length));
}

void appendFixed(std::string& out, double value, int decimals, int minWidth)
{
    char buffer[FixedBufferSize];
    char* end = formatFixedFast(buffer, value, decimals);
    if (!end) {
        // to_chars, as printf, takes an exact half to the even neighbour; the next double away from zero rounds away.
        if (isExactHalf(value, decimals))
            value = std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr;
    }
    const int length = static_cast<int>(end - buffer);
    if (length < minWidth)
        out.append(static_cast<std::size_t>(minWidth - length), ' ');
    out.append(buffer, end);
}

void appendReading(std::string& out, std::int64_t counts, int decimals, int minWidth)
{
    const std::string text = platform::countsText(counts, decimals);
    if (static_cast<int>(text.size()) < minWidth)
        out.append(static_cast<std::size_t>(minWidth) - text.size(), ' ');
    out += text;
}

} // namespace palix::NumberText
