// The export's number formatting must give printf's bytes, but for exact binary halves, which go away from zero.

#include "palix1000/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale.h>
#include <random>

namespace {

std::string printfC(const char* format, int width, int decimals, double value)
{
    // A fresh C locale made current for this thread only, so the decimal point is '.' whatever the
    // process locale is; the earlier locale is restored and the new one freed.
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(cLocale);
    // Room for the 1100 decimals asked for below plus the at most 309 integer digits of a double.
    char buffer[1600];
    std::snprintf(buffer, sizeof buffer, format, width, decimals, value);
    uselocale(previous);
    freelocale(cLocale);
    return buffer;
}

// The value's exact decimal digits (printf gives every digit of a double's expansion when asked for enough),
// cut to `decimals` places and carried up when the first digit cut is 5 or more: halves away from zero.
std::string roundedHalfAway(double value, int decimals, int width)
{
    // Every digit of a double's binary expansion ends within 1074 decimals, so 1100 decimals print
    // the value exactly.
    std::string digits = printfC("%*.*f", 0, 1100, std::fabs(value));
    const std::size_t point = digits.find('.');
    // The first digit past the kept ones decides rounding; this needs decimals under 1100, and at
    // most 30 are tested.
    bool up = digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    // With 0 decimals the point goes as well.
    digits.resize(decimals == 0 ? point : point + 1 + static_cast<std::size_t>(decimals));
    // The carry runs right to left over the point; 9s turn to 0, and a carry off the front adds a
    // leading 1: 99.95 at one decimal gives 100.0.
    for (std::size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] == '.')
            continue;
        if (digits[i] != '9') {
            ++digits[i];
            up = false;
        } else {
            digits[i] = '0';
        }
    }
    if (up)
        digits.insert(digits.begin(), '1');
    // signbit keeps the minus on -0.0 and on negatives rounded to zero: -0.04 at one decimal gives
    // "-0.0", as printf prints it.
    if (std::signbit(value))
        digits.insert(digits.begin(), '-');
    // Padding with leading spaces to the width, as %* does.
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

std::string fixed(double value, int decimals, int width)
{
    std::string text;
    palix::NumberText::appendFixed(text, value, decimals, width);
    return text;
}

TEST(NumberText, FixedRoundsHalvesAwayFromZeroAndNearHalvesByTheirExactValue)
{
    const double values[] = {0.5, 1.5, 2.5, -0.5, 2.675, 1.005, 0.125, -0.04, -0.0, 0.0, 55.5, 1e15 + 0.5,
                             123456789.987654321, -32768.0, 4294836225.0, 1e-7, 6533.5, 0.05, 0.15, 0.25,
                             112.25, -19.25, 0x1p41 + 0.5, 9.95, 99.5, -0.0625};
    for (double value : values)
        for (int decimals : {0, 1, 2, 3, 4, 9, 12, 30})
            EXPECT_EQ(fixed(value, decimals, 3), roundedHalfAway(value, decimals, 3)) << value << " " << decimals;
    const std::pair<double, std::string> halves[] = {
        {112.25, "112.3"}, {-19.25, "-19.3"}, {0.25, "0.3"}, {0.15, "0.1"}, {99.95, "100.0"}, {-0.05, "-0.1"}};
    for (const auto& [value, text] : halves)
        EXPECT_EQ(fixed(value, 1, 3), text) << value;
}

// Readings as the export computes them: Min / 10^d + raw x Span / MaxVal / 10^d.
TEST(NumberText, FixedRoundsReadingValuesHalvesAwayFromZero)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> word(0, 65535);
    std::uniform_int_distribution<int> decimalsOf(0, 5);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = decimalsOf(random);
        double power = 1;
        for (int d = 0; d < decimals; ++d)
            power *= 10;
        // min is a signed 16-bit word, and scale a ratio of two words from 1 to 65536, both
        // divided by 10^d as in the reading formula above.
        const double min = static_cast<std::int16_t>(word(random)) / power;
        const double scale = static_cast<double>(word(random) + 1) / (word(random) + 1) / power;
        const double value = min + word(random) * scale;
        // ASSERT stops at the first mismatch, so a fault does not report 200000 failures.
        ASSERT_EQ(fixed(value, decimals, 3), roundedHalfAway(value, decimals, 3)) << value << " " << decimals;
    }
}

TEST(NumberText, IntegerIsZeroPadded)
{
    const std::pair<long long, int> cases[] = {{5, 2}, {345, 3}, {7, 3}, {12345, 2}, {-5, 3}, {0, 1}};
    for (const auto& [value, digits] : cases) {
        std::string text;
        palix::NumberText::appendInteger(text, value, digits);
        char expected[32];
        // %0*lld pads with zeros after the sign: -5 with 3 digits gives "-05", and 12345 keeps all
        // five digits.
        std::snprintf(expected, sizeof expected, "%0*lld", digits, value);
        EXPECT_EQ(text, expected);
    }
}

} // namespace
