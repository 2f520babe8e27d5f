// The shared rules of the DAT layout: serial text and time units.

#include "kestrum/data/DatFormat.h"

#include <gtest/gtest.h>

using namespace datformat;

TEST(DatFormat, SerialText)
{
    EXPECT_EQ(serialText('K', '1', 5, 12, 345), "K10512-0345");
    // Each serial part is zero-padded to two digits and the sequence to four; a wider sequence
    // keeps all five of its digits.
    EXPECT_EQ(serialText('K', '2', 99, 0, 65535), "K29900-65535");
    EXPECT_EQ(cfgFileName("K10512-0345"), "K10512-0345.cfg");
    EXPECT_EQ(dcmFileName("K10512-0345"), "K10512-0345.dcm");
}

TEST(DatFormat, TimeUnitsFromMilliseconds)
{
    struct Case {
        int64_t ms;
        int exponent;
        int64_t units;
    };
    // Units are whole multiples of 10^exponent seconds, rounded down: 60,099 ms is 600 tenths, and
    // 5,000 ms makes no whole ten. A huge exponent gives 0, and a huge negative one saturates at
    // INT64_MAX.
    const Case cases[] = {{60'000, -1, 600}, {60'099, -1, 600}, {60'999, 0, 60}, {1234, -3, 1234},
                          {7, -5, 700},      {20'000, 1, 2},    {5'000, 1, 0},   {1'000'000, 127, 0},
                          {1'000, -128, INT64_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(timeUnitsFromMs(c.ms, c.exponent), c.units) << c.ms << " ms at 10^" << c.exponent;
}
