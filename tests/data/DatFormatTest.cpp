// The shared rules of the DAT layout: serial text, two-digit years, units text and time units.

#include "kestrum/data/DatFormat.h"

#include <gtest/gtest.h>

using namespace datformat;

TEST(DatFormat, SerialText)
{
    EXPECT_EQ(serialText('K', '1', 5, 12, 345), "K10512-0345");
    EXPECT_EQ(serialText('K', '2', 99, 0, 65535), "K29900-65535");
    EXPECT_EQ(cfgFileName("K10512-0345"), "K10512-0345.cfg");
    EXPECT_EQ(dcmFileName("K10512-0345"), "K10512-0345.dcm");
}

TEST(DatFormat, TwoDigitYears)
{
    const std::pair<int, int> cases[] = {{0, 2000}, {24, 2024}, {90, 2090}, {91, 1991}, {99, 1999}};
    for (auto [twoDigit, year] : cases)
        EXPECT_EQ(fourDigitYear(twoDigit), year) << twoDigit;
}

TEST(DatFormat, UnitsText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"'C    ", "\xB0" "C"}, {"secs  ", "secs"}, {"      ", ""}, {"kPa a ", "kPa a"}, {"mm/s''", "mm/s\xB0\xB0"}};
    for (auto [bytes, text] : cases) {
        char units[7];
        copyUnits(units, reinterpret_cast<const uint8_t*>(bytes));
        EXPECT_STREQ(units, text) << bytes;
    }
}

TEST(DatFormat, TimeUnitsFromMilliseconds)
{
    struct Case {
        int64_t ms;
        int exponent;
        int64_t units;
    };
    const Case cases[] = {{60'000, -1, 600}, {60'099, -1, 600}, {60'999, 0, 60}, {1234, -3, 1234},
                          {7, -5, 700},      {20'000, 1, 2},    {5'000, 1, 0},   {1'000'000, 127, 0},
                          {1'000, -128, INT64_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(timeUnitsFromMs(c.ms, c.exponent), c.units) << c.ms << " ms at 10^" << c.exponent;
}
