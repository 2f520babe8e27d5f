/*
 * Checks ColumnDecimator, which cuts a series down to the points that a view of a given number of
 * columns needs. In a wide view it draws a few points per column that still hold each column's
 * lowest and highest value and its gaps. In a narrow view it draws every point in range plus one
 * neighbour on each side. A decimator that reads a PlotPointSource through catchUp must draw the
 * same points as one that owns appended points, and valueRange must match the extremes of the raw
 * points.
 */
#include "kestrum/graphs/ColumnDecimator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <tuple>

namespace {

// The full view allows at most 8 drawn points for each of these columns.
constexpr int Columns = 1600;

// Gaps are skipped, so a list that is empty or holds only gaps gives +infinity. Two empty columns
// therefore still compare equal below.
double lowestOf(const std::vector<PlotPoint>& points)
{
    double lowest = INFINITY;
    for (const PlotPoint& p : points)
        if (!p.isGap())
            lowest = std::min(lowest, p.y);
    return lowest;
}

double highestOf(const std::vector<PlotPoint>& points)
{
    double highest = -INFINITY;
    for (const PlotPoint& p : points)
        if (!p.isGap())
            highest = std::max(highest, p.y);
    return highest;
}

long gapsOf(const std::vector<PlotPoint>& points)
{
    return std::count_if(points.begin(), points.end(), [](const PlotPoint& p) { return p.isGap(); });
}

class ColumnDecimatorTest : public ::testing::Test {
protected:
    // A million points of a slow wave with one spike at index 600,000 and a gap at 300,000.
    void SetUp() override
    {
        // Point i has x = i; the spike of 1000 stands far above the sine's range of -1 to 1.
        for (int i = 0; i < 1'000'000; ++i) {
            if (i == 300'000)
                series.appendGap(i);
            else
                series.append(i, i == 600'000 ? 1000.0 : std::sin(i / 5000.0));
        }
    }
    ColumnDecimator series;
    std::vector<PlotPoint> drawn;
};

TEST_F(ColumnDecimatorTest, FullViewKeepsTheSpikeAndTheGapInAFewPointsPerColumn)
{
    // At most 12,800 points are drawn, yet the spike, the sine's low and the single gap all
    // survive, in rising x order.
    series.visiblePoints(0, 999'999, Columns, drawn);
    EXPECT_LE(drawn.size(), size_t(Columns) * 8);
    EXPECT_DOUBLE_EQ(highestOf(drawn), 1000.0);
    EXPECT_NEAR(lowestOf(drawn), -1.0, 1e-6);
    EXPECT_EQ(gapsOf(drawn), 1);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; }));
}

TEST_F(ColumnDecimatorTest, ANarrowViewDrawsExactlyItsPointsAndTheirNeighbours)
{
    // The view 599,900 to 600,099 covers 200 readings. The 202 points run from x 599,899 to
    // 600,100 and are copied unchanged from points().
    series.visiblePoints(599'900, 600'099, Columns, drawn); // 200 readings
    ASSERT_EQ(drawn.size(), 202u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].x, 599'899.0 + double(i));
        EXPECT_EQ(drawn[i].y, series.points()[599'899 + i].y);
    }
    // Panned on by 200: the next readings.
    series.visiblePoints(600'100, 600'299, Columns, drawn);
    ASSERT_EQ(drawn.size(), 202u);
    EXPECT_EQ(drawn.front().x, 600'099.0);
    EXPECT_EQ(drawn.back().x, 600'300.0);
    // A gap in a narrow view stays a gap.
    series.visiblePoints(299'950, 300'050, Columns, drawn);
    EXPECT_EQ(gapsOf(drawn), 1);
}

// The fixed seed makes the run repeatable, and about one value in 97 is a gap. At i = 4999, 9998,
// 14997 and 19996 the drawn points are compared with the raw ones column by column. For example,
// at 4999 the view runs from 100.25 to 2496.4, so each of the 50 columns is about 47.92 wide.
TEST(ColumnDecimator, AppendedPointsGiveTheSameExtremesAsTheRawPointsInEveryColumn)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-50, 50);
    ColumnDecimator series;
    std::vector<PlotPoint> raw;
    for (int i = 0; i < 20'000; ++i) {
        const double y = random() % 97 == 0 ? ColumnDecimator::Gap : value(random);
        series.append(i * 0.5, y);
        raw.push_back({i * 0.5, y});
        // The test `i == 0` skips the start, where 0 % 4999 is also 0.
        if (i % 4999 != 0 || i == 0)
            continue;
        // Per view column, the decimated points hold the same extremes and gaps as the raw ones.
        std::vector<PlotPoint> drawn;
        const double lower = 100.25, upper = i * 0.5 - 3.1;
        const int columns = 50;
        series.visiblePoints(lower, upper, columns, drawn);
        const double width = (upper - lower) / columns;
        for (int c = 0; c < columns; ++c) {
            // Columns are half-open, [from, to), so a point on a boundary falls in the right-hand
            // column only.
            const double from = lower + c * width, to = lower + (c + 1) * width;
            std::vector<PlotPoint> inRaw, inDrawn;
            for (const PlotPoint& p : raw)
                if (p.x >= from && p.x < to)
                    inRaw.push_back(p);
            for (const PlotPoint& p : drawn)
                if (p.x >= from && p.x < to)
                    inDrawn.push_back(p);
            EXPECT_EQ(lowestOf(inDrawn), lowestOf(inRaw)) << "column " << c << " after " << i;
            EXPECT_EQ(highestOf(inDrawn), highestOf(inRaw)) << "column " << c << " after " << i;
            // Only whether a gap is present is compared, not how many gaps there are.
            EXPECT_EQ(gapsOf(inDrawn) > 0, gapsOf(inRaw) > 0) << "column " << c << " after " << i;
        }
    }
    double lowest = 0, highest = 0;
    // The range covers all 20,000 points without their gaps.
    ASSERT_TRUE(series.valueRange(lowest, highest));
    EXPECT_EQ(lowest, lowestOf(raw));
    EXPECT_EQ(highest, highestOf(raw));
}

// Points kept as a time list and float values, read in place.
class FloatSource : public PlotPointSource {
public:
    // The values are floats, so the owning decimator below is given the same float values and both
    // hold equal numbers.
    std::vector<double> times;
    std::vector<float> values;
    size_t size() const override { return times.size(); }
    double x(size_t index) const override { return times[index]; }
    double y(size_t index) const override { return values[index]; }
};

TEST(ColumnDecimator, ASourceIsDrawnAsTheSamePointsHeldOwnWhileItGrows)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> value(-500, 500);
    FloatSource source;
    ColumnDecimator own, read(&source);
    // The source grows in stages, and catchUp must bring the reader level with the owning
    // decimator each time.
    for (int stage : {1, 63, 64, 65, 1000, 4097, 30'001}) {
        while (int(source.size()) < stage) {
            const double x = double(source.size()) * 0.25;
            // A NaN is appended to both decimators, so the isGap comparison checks that both treat
            // it alike.
            const float y = random() % 89 == 0 ? NAN : float(value(random));
            source.times.push_back(x);
            source.values.push_back(y);
            own.append(x, y);
        }
        read.catchUp();
        ASSERT_EQ(read.size(), own.size());
        // The three views are the whole series in 40 columns, a partial view in 7 columns, and the
        // narrow stretch from 1 to 2 in 100 columns.
        for (auto [lower, upper, columns] : {std::tuple{0.0, stage * 0.25, 40}, std::tuple{3.3, stage * 0.2, 7},
                                             std::tuple{1.0, 2.0, 100}}) {
            std::vector<PlotPoint> fromOwn, fromSource;
            own.visiblePoints(lower, upper, columns, fromOwn);
            read.visiblePoints(lower, upper, columns, fromSource);
            ASSERT_EQ(fromSource.size(), fromOwn.size()) << stage;
            for (size_t i = 0; i < fromOwn.size(); ++i) {
                EXPECT_EQ(fromSource[i].x, fromOwn[i].x) << stage << " " << i;
                EXPECT_EQ(fromSource[i].isGap(), fromOwn[i].isGap()) << stage << " " << i;
                // y is compared only away from gaps.
                if (!fromOwn[i].isGap()) {
                    EXPECT_EQ(fromSource[i].y, fromOwn[i].y) << stage << " " << i;
                }
            }
        }
        double lowOwn = 0, highOwn = 0, lowRead = 0, highRead = 0;
        ASSERT_EQ(read.valueRange(lowRead, highRead), own.valueRange(lowOwn, highOwn));
        EXPECT_EQ(lowRead, lowOwn);
        EXPECT_EQ(highRead, highOwn);
    }
}

TEST(ColumnDecimator, EmptyOrGapOnlySeriesHaveNoValueRange)
{
    ColumnDecimator series;
    double lowest = 0, highest = 0;
    // Both an empty series and a series holding only a gap report no value range.
    EXPECT_FALSE(series.valueRange(lowest, highest));
    series.appendGap(1);
    EXPECT_FALSE(series.valueRange(lowest, highest));
    std::vector<PlotPoint> drawn;
    // A view whose lower end lies above its upper end draws nothing.
    series.visiblePoints(5, 2, 10, drawn);
    EXPECT_TRUE(drawn.empty());
}

} // namespace
