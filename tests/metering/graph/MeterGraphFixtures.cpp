/*
 * Builds a logger with a fixed range table, assigns channels to those ranges with a time channel
 * at the end, and feeds raw readings into it. It makes long reading runs mixed with marker codes,
 * and computes the points a line should draw with a slow reference scan. setUpLogger must run
 * before setReadings, since the channel tables exist only after AllocTables. plainScanPoints walks
 * every point of a line column by column, and expectSamePoints compares its result with what
 * ColumnDecimator draws.
 */
#include "MeterGraphFixtures.h"

#include "kestrum/link/ReadingConversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace metergraphtest {

namespace {

void setRange(TMarlot& logger, uint8_t index, uint8_t type, uint8_t decimal, uint16_t span, int16_t min,
              uint16_t maxVal, const char* units)
{
    RangeInfoStruct& range = logger.Ranges[index];
    range.Type = type;
    range.Decimal = decimal;
    range.Span = span;
    range.Min = min;
    range.MaxVal = maxVal;
    // Copies at most one byte less than Units holds, so a long units text is cut.
    std::strncpy(range.Units, units, sizeof range.Units - 1);
    range.Read = 1;
}

} // namespace

void setUpLogger(TMarlot& logger, std::initializer_list<uint8_t> ranges)
{
    setRange(logger, DegC, 34, 1, 1000, -200, 4000, "\xB0" "C");
    setRange(logger, Humidity, 40, 1, 1000, 0, 1000, "%RH");
    setRange(logger, Pressure, 41, 2, 1000, 0, 1000, "kPa");
    setRange(logger, Events, RangeTypeBinary, 0, 255, 0, 255, "");
    setRange(logger, Percent, 42, 0, 100, 0, 100, "%");
    setRange(logger, DegC2, 35, 0, 50, 0, 500, "\xB0" "C");
    setRange(logger, Time, RangeTypeElapsedTime, 0, 64800, 0, 64800, "s");
    // The count has one more channel than the ranges given, for the trailing time channel. It is
    // set before AllocTables, and Channels is indexed only after.
    logger.NoChannels = uint8_t(ranges.size() + 1);
    logger.AllocTables();
    int n = 0;
    for (uint8_t range : ranges) {
        logger.Channels[size_t(n)].Range = range;
        logger.Channels[size_t(n)].Ident = QStringLiteral("Ch%1").arg(n + 1);
        ++n;
    }
    // After the loop n equals the number of ranges, which is the time channel's index.
    logger.Channels[size_t(n)].Range = Time;
    std::strcpy(logger.SerialNo, "K51234-0567");
    std::strcpy(logger.RunText, "Tank 3");
    logger.Firmware = 2;
}

void setReadings(TMarlot& logger, std::initializer_list<uint16_t> raws)
{
    // Raw values fill channels from 0 in order. Channels past the list keep their earlier
    // MeterValue.
    int n = 0;
    for (uint16_t raw : raws)
        logger.Channels[size_t(n++)].MeterValue = raw;
}

uint16_t waveReading(int i)
{
    // Open is checked first, so it wins over High and Low at the same index. For example, i = 4003
    // is Open whatever its other remainders.
    if ((i >= 4000 && i < 4150) || i % 613 == 3)
        return readings::MarkerOpen;
    if (i % 997 == 5)
        return readings::MarkerHigh;
    if (i % 991 == 7)
        return readings::MarkerLow;
    // Otherwise the value is a sine between 500 and 3500 about 2000, with i = 0 giving 2000.
    return uint16_t(2000 + 1500 * std::sin(i / 200.0));
}

uint16_t eventReading(int i)
{
    // Dividing by 37 means the input byte changes every 37 readings: i = 74 gives 2, and i = 9 is
    // a Dummy word.
    return i % 701 == 9 ? readings::MarkerDummy : uint16_t((i / 37) & 0xFF);
}

uint16_t sawtoothReading(int i)
{
    // i = 0 is Open, and i = 1 to 88 climb 1 to 88.
    return i % 89 == 0 ? readings::MarkerOpen : uint16_t(i % 1000);
}

std::vector<PlotPoint> plainScanPoints(const PlotPointSource& line, double lower, double upper, int columns)
{
    const size_t count = line.size();
    const auto point = [&](size_t i) { return PlotPoint{line.x(i), line.y(i)}; };
    std::vector<PlotPoint> out;
    // inside becomes the first point at or after lower, and after becomes the first past upper.
    // begin and end widen that by one neighbour on each side, so lines run to the view's edges.
    size_t inside = 0;
    while (inside < count && line.x(inside) < lower)
        ++inside;
    size_t after = inside;
    while (after < count && line.x(after) <= upper)
        ++after;
    const size_t begin = inside > 0 ? inside - 1 : 0, end = std::min(after + 1, count);
    const auto allOf = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out.push_back(point(i));
    };
    // If the points fit the exact budget, every point is drawn with no column work.
    if (end - begin <= size_t(columns) * ColumnDecimator::ExactPointsPerColumn) {
        allOf(begin, end);
        return out;
    }
    const auto extremes = [&](size_t from, size_t to, double& low, double& high) {
        low = INFINITY;
        high = -INFINITY;
        for (size_t i = from; i < to; ++i) {
            if (!std::isnan(line.y(i))) {
                low = std::min(low, line.y(i));
                high = std::max(high, line.y(i));
            }
        }
        return low <= high;
    };
    // A gap-free stretch of up to four points is drawn as it is. A longer one becomes its first
    // point, the low and high of the points strictly between placed at the mid x, and its last
    // point.
    const auto gapless = [&](size_t from, size_t to) {
        if (to <= from + 4)
            return allOf(from, to);
        double low = 0, high = 0;
        extremes(from + 1, to - 1, low, high);
        const double middle = (line.x(from) + line.x(to - 1)) / 2;
        out.insert(out.end(), {point(from), {middle, low}, {middle, high}, point(to - 1)});
    };
    if (begin < inside)
        out.push_back(point(begin));
    // Columns are of equal width in x. With lower 0, upper 10 and 5 columns, column 0 takes x
    // below 2. The last column also takes every point left up to after, which catches rounding at
    // its right edge.
    const double width = (upper - lower) / columns;
    size_t columnBegin = inside;
    for (int column = 0; column < columns && columnBegin < after; ++column) {
        size_t columnEnd = columnBegin;
        while (columnEnd < after && (column + 1 == columns || line.x(columnEnd) < lower + (column + 1) * width))
            ++columnEnd;
        std::vector<size_t> gaps;
        for (size_t i = columnBegin; i < columnEnd; ++i)
            if (std::isnan(line.y(i)))
                gaps.push_back(i);
        // In a column with gaps, the part before the first gap and the part after the last are
        // drawn gap-free. The first gap is kept as a point. The low and high between the first and
        // last gap go at the x just after the first gap, followed by the last gap. With one gap
        // front equals back, so nothing between is drawn and the gap is not repeated.
        if (gaps.empty()) {
            gapless(columnBegin, columnEnd);
        } else {
            gapless(columnBegin, gaps.front());
            out.push_back(point(gaps.front()));
            double low = 0, high = 0;
            if (gaps.front() != gaps.back() && extremes(gaps.front() + 1, gaps.back(), low, high)) {
                const double x = line.x(gaps.front() + 1);
                out.insert(out.end(), {{x, low}, {x, high}, point(gaps.back())});
            }
            gapless(gaps.back() + 1, columnEnd);
        }
        columnBegin = columnEnd;
    }
    if (after < end)
        out.push_back(point(after));
    return out;
}

void expectSamePoints(const std::vector<PlotPoint>& drawn, const std::vector<PlotPoint>& expected, const std::string& what)
{
    // x is compared exactly. y is compared only for points that are not gaps, since a NaN never
    // equals itself. ASSERT stops at the first mismatch so a miss is reported once.
    ASSERT_EQ(drawn.size(), expected.size()) << what;
    for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].x, expected[i].x) << what << ", point " << i;
        ASSERT_EQ(drawn[i].isGap(), expected[i].isGap()) << what << ", point " << i;
        if (!drawn[i].isGap()) {
            ASSERT_EQ(drawn[i].y, expected[i].y) << what << ", point " << i;
        }
    }
}

} // namespace metergraphtest
