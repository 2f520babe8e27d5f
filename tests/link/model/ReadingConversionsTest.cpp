/*
 * Checks how raw 16-bit logger readings become values and text through a range, and how values go
 * back to raw. A range scales a reading as raw × Span / MaxVal + Min in units of its last decimal,
 * then divides by ten to the power Decimal. A channel uses either its own range or, with
 * engineering units, its EU figures over a hardware range chosen by EUHWRange. Marker codes bypass
 * the scaling. The fixture sets the C locale so decimal points are predictable, and restores the
 * system locale after each test.
 */
#include "kestrum/link/ReadingConversions.h"
#include "kestrum/link/TMarlot.h"
#include "FakeMarlotHost.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace readings;

namespace {

// Every range built here has Read set to 1, and only the five figures passed in vary.
RangeInfoStruct makeRange(uint8_t type, uint8_t decimal, uint16_t span, int16_t min, uint16_t maxVal)
{
    RangeInfoStruct range;
    range.Type = type;
    range.Decimal = decimal;
    range.Span = span;
    range.Min = min;
    range.MaxVal = maxVal;
    range.Read = 1;
    return range;
}

// Span 1000, Min -200, MaxVal 4000, one decimal: -20.0 to 80.0 in steps of a quarter raw count.
const RangeInfoStruct Temperature = makeRange(34, 1, 1000, -200, 4000);
// A range of RangeTypeBinary, whose readings are shown as binary digits instead of scaled figures.
const RangeInfoStruct Binary = makeRange(RangeTypeBinary, 0, 1000, 0, 1000);

// Builds a channel in engineering units: the EU figures scale the reading for display, while
// EUHWRange picks the range used when the hardware flag is set, as in 3 × 100 / 10 + 50 = 80
// against 0.03 below.
channelmodel euChannel(uint8_t hardwareRange, uint8_t decimal, uint16_t span, int16_t min, uint16_t maxVal)
{
    channelmodel channel;
    channel.UsingEU = 1;
    channel.Range = 1;
    channel.EUHWRange = hardwareRange;
    channel.EUDecimal = decimal;
    channel.EUSpan = span;
    channel.EUMin = min;
    channel.EUMaxVal = maxVal;
    return channel;
}

class ReadingConversions : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

TEST_F(ReadingConversions, RawToValueRoundsHalfAwayFromZeroAtTheLastDecimal)
{
    struct Case {
        RangeInfoStruct range;
        uint16_t raw;
        double value;
    };
    // Raw 1 gives 1 × 1000 / 4000 − 200 = −199.75, which rounds to −200 tenths, so −20.0. Raw
    // 65535 shows the full unsigned raw range passes through unchanged when Span equals MaxVal.
    const Case cases[] = {
        {Temperature, 0, -20.0},    {Temperature, 1, -20.0},  // x = -199.75
        {Temperature, 2, -20.0},                               // x = -199.5, away from zero
        {Temperature, 3, -19.9},                               // x = -199.25
        {Temperature, 4000, 80.0},  {Temperature, 802, 0.1},  // x = 0.5 rounds up
        {Temperature, 798, -0.1},                              // x = -0.5 rounds down
        {makeRange(10, 0, 100, 0, 100), 65535, 65535.0},
        {makeRange(10, 3, 5000, 0, 1000), 7, 0.035},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        ASSERT_TRUE(rangeRawToValue(c.range, c.raw).has_value());
        EXPECT_DOUBLE_EQ(*rangeRawToValue(c.range, c.raw), c.value);
    }
    // A MaxVal of 0 leaves no divisor, so no value is returned.
    EXPECT_FALSE(rangeRawToValue(makeRange(10, 1, 1000, 0, 0), 5).has_value());
}

TEST_F(ReadingConversions, ValueToRawTruncatesAfterAddingAHalf)
{
    TMarlot model;
    model.Ranges[2] = Temperature;
    channelmodel channel;
    channel.Range = 2;
    struct Case {
        float value;
        int raw;
    };
    // ValueToRaw reverses the scaling. For −20.5 it gives (−205 + 200) × 4000 / 1000 = −20; adding
    // a half gives −19.5, and truncation toward zero leaves −19.
    const Case cases[] = {
        {-19.9f, 4},  // y about 4000: the round trip from raw 3 is not exact
        {-20.0f, 0}, {80.0f, 4000}, {0.0f, 800},
        {-20.5f, -19}, // negative y rounds toward zero after the half is added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(model.ValueToRaw(channel, c.value, false), c.raw);
    }
    // Raw 3 reads back as −19.9, yet −19.9 converts to 4, so a raw-to-value-to-raw trip need not
    // return where it started.
    EXPECT_DOUBLE_EQ(model.RawToValue(channel, 3, false), -19.9);
}

TEST_F(ReadingConversions, ChannelPicksItsRangeByEngineeringUnitsAndFlag)
{
    // With UsingEU cleared, the channel's own Range 2 decides and the hardware flag is ignored.
    // With it set, false scales through the EU figures and true through ranges[EUHWRange], where 3
    // × 1000 / 1000 = 3 hundredths gives 0.03.
    RangeTable ranges{};
    ranges[2] = Temperature;
    ranges[5] = makeRange(10, 2, 1000, 0, 1000);
    channelmodel channel = euChannel(5, 0, 100, 50, 10);
    channel.UsingEU = 0;
    channel.Range = 2;

    EXPECT_DOUBLE_EQ(rawToValue(channel, ranges, 3, true), -19.9); // no EU range: the flag does not matter
    EXPECT_EQ(readingToText(channel, ranges, 3, false), "-19.9");
    EXPECT_DOUBLE_EQ(channelMaxValue(channel, ranges, true), 80.0);
    EXPECT_DOUBLE_EQ(channelMinValue(channel, ranges, true), -20.0);

    channel = euChannel(5, 0, 100, 50, 10);
    EXPECT_DOUBLE_EQ(rawToValue(channel, ranges, 3, false), 80.0); // 3 x 100 / 10 + 50
    EXPECT_DOUBLE_EQ(rawToValue(channel, ranges, 3, true), 0.03);  // the hardware range underneath
    EXPECT_EQ(readingToText(channel, ranges, 3, false), "80");
    EXPECT_EQ(readingToText(channel, ranges, 3, true), "0.03");
    // 80 goes back as (80 − 50) × 10 / 100 = 3.
    EXPECT_EQ(valueToRaw(channel, ranges, 80.0f, false), 3);
    EXPECT_DOUBLE_EQ(channelMaxValue(channel, ranges, false), 150.0); // EUMaxVal through the EU range
    EXPECT_DOUBLE_EQ(channelMaxValue(channel, ranges, true), 0.1);    // EUMaxVal through the hardware range
    EXPECT_DOUBLE_EQ(channelMinValue(channel, ranges, false), 50.0);
}

// A zeroed range table gives Span and MaxVal of 0, and each conversion answers 0 rather than
// failing. Range 200 and EUHWRange 250 also give 0.
TEST_F(ReadingConversions, ZeroDivisorsAndIndexesPastTheTableGiveZero)
{
    RangeTable ranges{};
    channelmodel channel;
    channel.Range = 7; // never read: MaxVal and Span 0
    EXPECT_EQ(rawToValue(channel, ranges, 100, false), 0.0);
    EXPECT_EQ(valueToRaw(channel, ranges, 12.5f, false), 0);
    EXPECT_EQ(readingToText(channel, ranges, 100, false), "0");
    channel.Range = 200;
    channel.UsingEU = 1;
    channel.EUHWRange = 250;
    EXPECT_EQ(rawToValue(channel, ranges, 100, true), 0.0);
    channel.UsingEU = 0;
    EXPECT_EQ(channelMaxValue(channel, ranges, false), 0.0);
}

// Markers are recognised before any range is used, so Temperature, Binary and the channel path all
// give the same word. 0xFFA0 and 0xFFFF are outside the marker set and give nothing.
TEST_F(ReadingConversions, EveryMarkerGivesItsTextWhateverTheRange)
{
    const std::pair<uint16_t, const char*> markers[] = {
        {0xFD20, "Max Time"}, {0xFFA1, "High"}, {0xFFA2, "Low"}, {0xFFA3, "Unset"},
        {0xFFA4, "Open"},     {0xFFB0, "MHStart"}, {0xFFFC, "Dummy"},
    };
    RangeTable ranges{};
    ranges[2] = Temperature;
    channelmodel channel;
    channel.Range = 2;
    for (const auto& [raw, text] : markers) {
        SCOPED_TRACE(text);
        EXPECT_EQ(markerText(raw), QString(text));
        EXPECT_EQ(rangeReadingToText(Temperature, raw), text);
        EXPECT_EQ(rangeReadingToText(Binary, raw), text);
        EXPECT_EQ(readingToText(channel, ranges, raw, false), text);
    }
    EXPECT_FALSE(markerText(0xFFA0).has_value());
    EXPECT_FALSE(markerText(0xFFFF).has_value());
}

TEST_F(ReadingConversions, ReadingTexts)
{
    struct Case {
        RangeInfoStruct range;
        uint16_t raw;
        const char* text;
    };
    // Text always shows exactly Decimal digits after the point, even twelve of them. Binary text
    // is padded to eight digits, but a value needing nine, such as 300, keeps all nine.
    const Case cases[] = {
        {Temperature, 3, "-19.9"},
        {Temperature, 0, "-20.0"},
        {Temperature, 798, "-0.1"},
        {Temperature, 799, "0.0"}, // x = -0.25 rounds to zero, shown without a sign
        {makeRange(10, 0, 100, 0, 100), 42, "42"},
        {makeRange(10, 3, 100, 0, 100), 42, "0.042"},
        {makeRange(10, 12, 100, 0, 100), 42, "0.000000000042"}, // every decimal the range holds
        {Binary, 0, "00000000"},
        {Binary, 5, "00000101"},
        {Binary, 300, "100101100"}, // nine digits, not cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rangeReadingToText(c.range, c.raw), c.text);
    }
}

TEST_F(ReadingConversions, DecimalSeparatorFollowsTheLocale)
{
    // Only the separator follows the default locale; the digits and the " to " stay as they are.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(rangeReadingToText(Temperature, 3), "-19,9");
    EXPECT_EQ(rangeSpanText(Temperature), "-20,0 to 80,0");
}

// A span runs from Min to Min + Span at the range's decimals, so Temperature reads −200 to 800
// tenths whatever its MaxVal. euRangeSpanText takes decimals, span and min in that order.
TEST_F(ReadingConversions, SpanTexts)
{
    EXPECT_EQ(rangeSpanText(makeRange(10, 1, 500, 0, 4000)), "0.0 to 50.0");
    EXPECT_EQ(rangeSpanText(Temperature), "-20.0 to 80.0"); // Min + Span, not MaxVal
    EXPECT_EQ(rangeSpanText(makeRange(10, 0, 250, -50, 1)), "-50 to 200");
    EXPECT_EQ(rangeSpanText(Binary), "00000000 to 11111111");
    EXPECT_EQ(euRangeSpanText(2, 10000, -5000), "-50.00 to 50.00");
    EXPECT_EQ(euRangeSpanText(0, 14, 0), "0 to 14");
    EXPECT_EQ(euRangeSpanText(12, 1000, 0), "0.000000000000 to 0.000000001000");
    // Past what a single-precision number holds, the ends are still the range's exact figures.
    EXPECT_EQ(rangeSpanText(makeRange(10, 40, 1000, -5, 1)),
              "-0." + QString(39, u'0') + "5 to 0." + QString(37, u'0') + "995");
}

// Codes outside the table, such as 0, 62 and 255, all give Unknown; 60 and 61 share the name
// Event.
TEST_F(ReadingConversions, RangeTypeNames)
{
    const std::pair<int, const char*> names[] = {
        {10, "Voltage"}, {11, "Wind Speed"}, {12, "Wind Direction"}, {14, "AC Voltage"}, {16, "Resistance"},
        {17, "Conductivity"}, {19, "pH"}, {20, "Current"}, {24, "AC Current"}, {31, "U type Thermistor"},
        {32, "S type Thermistor"}, {33, "3 Wire PT100"}, {34, "K type Thermocouple"},
        {35, "T type Thermocouple"}, {36, "J type Thermocouple"}, {37, "YSI type Thermistor"},
        {38, "N type Thermocouple"}, {39, "4 Wire PT100"}, {41, "L type Humidity"}, {42, "LP type Humidity"},
        {43, "E type Humidity"}, {50, "Pulse Count"}, {51, "Pulse Rate"}, {60, "Event"}, {61, "Event"},
        {70, "Elapsed Time"}, {83, "R type Thermocouple"}, {84, "S type Thermocouple"},
        {62, "Unknown"}, {0, "Unknown"}, {255, "Unknown"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(rangeTypeName(code), name) << code;
}

// DoubleValueInRange and RangeRawToValue answer alike. When the range has no MaxVal, the model
// returns 0 and reports one message to the host with flags 0x30 instead of returning nothing.
TEST_F(ReadingConversions, ModelOffersTheConversionsUnderBothNames)
{
    TMarlot model;
    FakeMarlotHost host;
    model.SetHost(&host);
    EXPECT_DOUBLE_EQ(model.DoubleValueInRange(Temperature, 3), -19.9);
    EXPECT_DOUBLE_EQ(model.RangeRawToValue(Temperature, 3), -19.9);
    EXPECT_TRUE(host.messages.isEmpty());

    EXPECT_EQ(model.RangeRawToValue(makeRange(10, 1, 1000, 0, 0), 5), 0.0);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0],
              "An Unexpected error (Problem in DoubleValueInRange) has occured. Please contact your vendor.");
    EXPECT_EQ(host.messageFlags[0], 0x30);
}

// The EU reading uses EUDecimal 1, so 42 × 100 / 100 = 42 tenths shows as 4.2. The hardware
// reading uses all 14 decimals of Ranges[4], and that range's Decimal is only read, never altered.
TEST_F(ReadingConversions, ReadingToTextShowsEveryDecimalOfTheHardwareRangeAndLeavesItAsItIs)
{
    TMarlot model;
    model.Ranges[4] = makeRange(10, 14, 100, 0, 100);
    const channelmodel channel = euChannel(4, 1, 100, 0, 100);
    EXPECT_EQ(model.ReadingToText(channel, 42, false), "4.2");
    EXPECT_EQ(model.Ranges[4].Decimal, 14);
    EXPECT_EQ(model.ReadingToText(channel, 42, true), "0.00000000000042");
    EXPECT_DOUBLE_EQ(model.RawToValue(channel, 42, true), 42e-14);
}
