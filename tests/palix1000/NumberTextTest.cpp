// The export's number formatting must give printf's bytes exactly, including its rounding of binary ties.

#include "palix1000/NumberText.h"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale.h>
#include <random>

namespace {

std::string printfFixed(double value, int decimals, int width)
{
    const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = uselocale(cLocale);
    char buffer[700];
    std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
    uselocale(previous);
    freelocale(cLocale);
    return buffer;
}

std::string fixed(double value, int decimals, int width)
{
    std::string text;
    palix::NumberText::appendFixed(text, value, decimals, width);
    return text;
}

TEST(NumberText, FixedMatchesPrintfOnTiesAndEdges)
{
    const double values[] = {0.5, 1.5, 2.5, -0.5, 2.675, 1.005, 0.125, -0.04, -0.0, 0.0, 55.5, 1e15 + 0.5,
                             123456789.987654321, -32768.0, 4294836225.0, 1e-7, 6533.5, 0.05, 0.15, 0.25};
    for (double value : values)
        for (int decimals : {0, 1, 2, 3, 9, 12, 30})
            EXPECT_EQ(fixed(value, decimals, 3), printfFixed(value, decimals, 3)) << value << " " << decimals;
}

// Readings as the export computes them: Min / 10^d + raw x Span / MaxVal / 10^d.
TEST(NumberText, FixedMatchesPrintfOnReadingValues)
{
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> word(0, 65535);
    std::uniform_int_distribution<int> decimalsOf(0, 5);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = decimalsOf(random);
        double power = 1;
        for (int d = 0; d < decimals; ++d)
            power *= 10;
        const double min = static_cast<std::int16_t>(word(random)) / power;
        const double scale = static_cast<double>(word(random) + 1) / (word(random) + 1) / power;
        const double value = min + word(random) * scale;
        ASSERT_EQ(fixed(value, decimals, 3), printfFixed(value, decimals, 3)) << value << " " << decimals;
    }
}

TEST(NumberText, IntegerIsZeroPadded)
{
    const std::pair<long long, int> cases[] = {{5, 2}, {345, 3}, {7, 3}, {12345, 2}, {-5, 3}, {0, 1}};
    for (const auto& [value, digits] : cases) {
        std::string text;
        palix::NumberText::appendInteger(text, value, digits);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%0*lld", digits, value);
        EXPECT_EQ(text, expected);
    }
}

} // namespace
