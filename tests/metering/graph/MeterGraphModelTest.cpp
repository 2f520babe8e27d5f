/*
 * Checks MeterGraphModel against loggers built by the fixtures: marker codes and event words
 * become points, gaps and bit lines, and scroll styles place the time axes. It also covers
 * pausing, elapsed time, and how units share the two value axes. Each test sets ranges, calls
 * Init, then feeds readings one time at a time. The last two tests check that ColumnDecimator over
 * the model's growing lines draws exactly what plainScanPoints finds.
 */
#include "MeterGraphFixtures.h"

#include "kestrum/link/ReadingConversions.h"
#include "kestrum/metering/MeterGraphModel.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace metergraphtest;

namespace {

class MeterGraphModelTest : public ::testing::Test {
protected:
    void start(std::initializer_list<uint8_t> ranges)
    {
        setUpLogger(logger, ranges);
        graph.Init(logger);
    }
    void read(double at, std::initializer_list<uint16_t> raws)
    {
        // The raw values go into the logger's channels before AddReadings, which is handed only
        // the reading's time.
        setReadings(logger, raws);
        graph.AddReadings(at);
    }

    TMarlot logger;
    MeterGraphModel graph;
};

TEST_F(MeterGraphModelTest, MarkerCodesAreDrawnAtTheRangeEndsOrAsGaps)
{
    start({Percent});
    struct Case {
        uint16_t raw;
        double value; // NaN: a gap
    };
    const Case cases[] = {
        {readings::MarkerHigh, 100},   {readings::MarkerLow, 0}, {readings::MarkerOpen, NAN},
        {readings::MarkerDummy, NAN},  {readings::MarkerUnset, 65443}, {37, 37},
    };
    int i = 0;
    for (const Case& c : cases) {
        read(Start + i++ * Second, {c.raw});
        const double drawn = graph.MainSeries(0)->y(graph.MainSeries(0)->size() - 1);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(drawn)) << std::hex << c.raw;
        else
            EXPECT_EQ(drawn, c.value) << std::hex << c.raw;
    }
    // Gaps are points too, so every reading adds exactly one.
    EXPECT_EQ(graph.MainSeries(0)->size(), std::size(cases));
}

TEST_F(MeterGraphModelTest, AnEventWordBecomesEightInputLinesAndADummyBreaksThemAll)
{
    start({Events, Percent});
    EXPECT_EQ(graph.ChanSettings[0].AxisCode, AxisCode::Event);
    read(Start, {0x00A5, 10});
    ASSERT_TRUE(graph.HasBitSeries());
    EXPECT_TRUE(graph.EventChartWanted);
    for (int bit = 0; bit < 8; ++bit) {
        // 0x00A5 sets bits 0, 2, 5 and 7. Each bit's line sits at bit + 1.4 when on and bit + 0.6
        // when off, so bit 2 is at 3.4 and bit 3 at 3.6.
        const bool on = bit == 0 || bit == 2 || bit == 5 || bit == 7;
        EXPECT_DOUBLE_EQ(graph.BitSeries(bit).y(0), bit + (on ? 1.4 : 0.6)) << bit;
    }
    read(Start + Second, {readings::MarkerDummy, 10});
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_TRUE(std::isnan(graph.BitSeries(bit).y(1))) << bit;
    EXPECT_EQ(graph.MainSeries(0), nullptr); // an event channel has no main line
}

TEST_F(MeterGraphModelTest, ScrollStylesPlaceTheTimeAxes)
{
    struct Case {
        int style;
        double at;       // minutes after the first reading
        bool set;
        double lower, upper; // minutes after the first reading
    };
    const Case cases[] = {
        {MeterGraphModel::Auto, 25, true, 0, 25},
        {MeterGraphModel::ContinuousScroll, 5, true, 0, 10},
        {MeterGraphModel::ContinuousScroll, 25, true, 15, 25},
        {MeterGraphModel::Page, 5, true, 0, 10},
        {MeterGraphModel::Page, 25, true, 20, 30},
        {-1, 25, false, 0, 0}, // a stored 255: no such style, the axes stay where they are
    };
    for (const Case& c : cases) {
        start({Percent});
        graph.ScrollStyle = c.style;
        graph.PageWidth = 10 * Minute;
        read(Start, {1});
        // The axes are cleared between the two readings, so the second reading alone decides
        // whether they are set.
        graph.TimeAxes = {};
        read(Start + c.at * Minute, {2});
        ASSERT_EQ(graph.TimeAxes.set, c.set) << c.style << " at " << c.at;
        if (!c.set)
            continue;
        EXPECT_NEAR((graph.TimeAxes.lower - Start) / Minute, c.lower, 1e-6) << c.style << " at " << c.at;
        EXPECT_NEAR((graph.TimeAxes.upper - Start) / Minute, c.upper, 1e-6) << c.style << " at " << c.at;
    }
}

TEST_F(MeterGraphModelTest, APageWidthOfADayAndFiveMinutesIsUsedAsFiveMinutes)
{
    start({Percent});
    graph.ScrollStyle = MeterGraphModel::Page;
    graph.PageWidth = 1 + 5 * Minute;
    read(Start, {1});
    read(Start + 12 * Minute, {2});
    // Only the part past whole days is used, so 12 minutes lands on the page from 10 to 15.
    EXPECT_NEAR(graph.PageWidth / Minute, 5, 1e-6);
    EXPECT_NEAR((graph.TimeAxes.lower - Start) / Minute, 10, 1e-6);
    EXPECT_NEAR((graph.TimeAxes.upper - Start) / Minute, 15, 1e-6);
}

TEST_F(MeterGraphModelTest, ReadingsTakenWhilePausedComeBackAsTheyWereAtTheirOwnTimes)
{
    start({Percent});
    read(Start, {5});
    const MeterGraphModel::TimeWindow shownAxes = graph.TimeAxes;
    graph.PauseGraph();
    read(Start + 1 * Second, {0}); // a real 0 stays a point
    read(Start + 2 * Second, {readings::MarkerOpen});
    read(Start + 3 * Second, {30});
    const MeterGraphSeries& line = *graph.MainSeries(0);
    // While paused the readings are counted but not drawn, and the latest time and the axes stay
    // as shown.
    EXPECT_EQ(line.size(), 1u);
    EXPECT_EQ(graph.LatestTime, Start);
    EXPECT_EQ(graph.TimeAxes.upper, shownAxes.upper);
    EXPECT_EQ(graph.ReadingCount, 4);

    graph.ResumeGraph();
    // Resuming adds the held readings at their own times, each still a value or a gap as it was
    // read.
    ASSERT_EQ(line.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(line.x(i), Start + double(i) * Second);
    EXPECT_EQ(line.y(1), 0.0);
    EXPECT_TRUE(std::isnan(line.y(2)));
    EXPECT_EQ(line.y(3), 30.0);
}

TEST_F(MeterGraphModelTest, UnitsShareOutTheValueAxesAndAUnitsChangeFreesTheLine)
{
    start({DegC, DegC2, Humidity, Pressure});
    // DegC and DegC2 share units and go left, and Humidity takes the right axis. Pressure is a
    // third unit with no axis left for it. The left ends come from the DegC range, -200 to 800
    // tenths.
    EXPECT_EQ(graph.ChanSettings[0].AxisCode, AxisCode::Left);
    EXPECT_EQ(graph.ChanSettings[1].AxisCode, AxisCode::Left);
    EXPECT_EQ(graph.ChanSettings[2].AxisCode, AxisCode::Right);
    EXPECT_EQ(graph.ChanSettings[3].AxisCode, AxisCode::NotPlotted);
    EXPECT_EQ(graph.LeftUnits, QStringLiteral("\u00B0C"));
    EXPECT_EQ(graph.RightUnits, QStringLiteral("%RH"));
    EXPECT_EQ(graph.LeftMinimum, -20);
    EXPECT_EQ(graph.LeftMaximum, 80);
    read(Start, {100, 100, 100, 100});
    const MeterGraphSeries* kept = graph.MainSeries(0);

    // Channel 2 moves to degrees too: its line starts again on the left axis and the right one is unused.
    logger.Channels[0].Range = DegC2; // equal units: the same line
    logger.Channels[2].Range = DegC;
    read(Start + Second, {100, 100, 100, 100});
    EXPECT_EQ(graph.MainSeries(0), kept);
    // Because the units are equal, the line keeps the range it started with and not the new DegC2.
    EXPECT_EQ(graph.ChanSettings[0].Channel.Range, DegC);
    // The new line starts at reading index 1, the second reading.
    EXPECT_EQ(graph.MainSeries(2)->FirstReading, 1u);
    EXPECT_EQ(graph.ChanSettings[2].AxisCode, AxisCode::Left);
    EXPECT_EQ(graph.RightUnits, QString());

    // Switched off: the line goes and the axes are shared out again.
    logger.Channels[2].Range = 0;
    // With channel 2 off, channel 1's Percent units take the freed right axis and the Percent
    // range's top.
    logger.Channels[1].Range = Percent;
    read(Start + 2 * Second, {100, 100, 100, 100});
    EXPECT_EQ(graph.MainSeries(2), nullptr);
    EXPECT_EQ(graph.ChanSettings[2].AxisCode, AxisCode::NotPlotted);
    EXPECT_EQ(graph.ChanSettings[1].AxisCode, AxisCode::Right);
    EXPECT_EQ(graph.RightUnits, QStringLiteral("%"));
    EXPECT_EQ(graph.RightMaximum, 100);
}

TEST_F(MeterGraphModelTest, ElapsedTimeStartsAtZero)
{
    start({Percent});
    graph.ElapsedTime = true;
    read(Start, {1});
    read(Start + 90 * Second, {2});
    // With elapsed time on, x values count from the first reading, which is kept in ElapsedStart.
    // For example, 90 seconds later plots at 90 * Second.
    EXPECT_EQ(graph.StartTime, 0);
    EXPECT_EQ(graph.ElapsedStart, Start);
    EXPECT_DOUBLE_EQ(graph.MainSeries(0)->x(0), 0);
    EXPECT_NEAR(graph.MainSeries(0)->x(1) / Second, 90, 1e-6);
    EXPECT_NEAR((graph.ElapsedEnd - Start) / Second, 90, 1e-3);
}

// The lines' min/max pyramids give the points of a plain scan over every reading, while the lines grow, for views
// that start and end inside blocks and from a few to thousands of readings per pixel column.
TEST_F(MeterGraphModelTest, LinesDecimateToThePointsOfAPlainScanWhileTheyGrow)
{
    start({DegC, Events, Humidity});
    const auto timeOf = [](double reading) { return Start + reading * Second; };
    std::vector<ColumnDecimator> lines;
    int readings = 0;
    for (int held : {5000, 70'000}) {
        for (; readings < held; ++readings)
            read(timeOf(readings + 0.25 * (readings % 3)), {waveReading(readings), eventReading(readings), sawtoothReading(readings)});
        if (lines.empty()) {
            lines.emplace_back(graph.MainSeries(0));
            lines.emplace_back(graph.MainSeries(2));
            // Every third bit line from bit 0 is checked.
            for (int bit = 0; bit < MeterGraphModel::EventBits; bit += 3)
                lines.emplace_back(&graph.BitSeries(bit));
        }
        struct View {
            double lower, upper;
            int columns;
        };
        // The views cover the whole run in 40 columns, edges falling mid-reading, a dense
        // 1280-column stretch across the run of Open readings, a tight view around that run, and a
        // third of the run.
        for (const View& view : {View{timeOf(0), timeOf(held), 40}, View{timeOf(1000.3), timeOf(held - 777.6), 7},
                                 View{timeOf(3900.5), timeOf(4700), 1280}, View{timeOf(3999), timeOf(4151), 300},
                                 View{timeOf(65.2), timeOf(held / 3.0), 333}}) {
            for (ColumnDecimator& line : lines) {
                line.catchUp();
                std::vector<PlotPoint> drawn;
                line.visiblePoints(view.lower, view.upper, view.columns, drawn);
                expectSamePoints(drawn, plainScanPoints(*line.source(), view.lower, view.upper, view.columns),
                                 std::to_string(held) + " readings, " + std::to_string(view.columns) + " columns");
            }
        }
    }
}

// A line drawn again for every reading, as a running graph is: the view's column edges move on a point or two at
// a time (the whole run growing, a window of fixed width scrolling) or jump (back, narrower), and each drawing
// is still the plain scan's.
TEST_F(MeterGraphModelTest, ViewsMovedOnReadingByReadingGiveThePointsOfAPlainScan)
{
    start({DegC, Events, Humidity});
    const auto timeOf = [](double reading) { return Start + reading * Second; };
    int readings = 0;
    // Reads on up to count readings, one second apart, keeping the running total in readings.
    const auto readUpTo = [&](int count) {
        for (; readings < count; ++readings)
            read(timeOf(readings), {waveReading(readings), eventReading(readings), sawtoothReading(readings)});
    };
    readUpTo(12'000);
    std::vector<ColumnDecimator> lines;
    lines.emplace_back(graph.MainSeries(0));
    lines.emplace_back(graph.MainSeries(2));
    lines.emplace_back(&graph.BitSeries(1));
    const auto drawAll = [&](double lower, double upper, int columns, const std::string& what) {
        for (ColumnDecimator& line : lines) {
            // catchUp runs before every drawing so the decimator takes in readings added since the
            // last one.
            line.catchUp();
            std::vector<PlotPoint> drawn;
            line.visiblePoints(lower, upper, columns, drawn);
            expectSamePoints(drawn, plainScanPoints(*line.source(), lower, upper, columns), what);
        }
    };
    for (int step = 0; step < 60; ++step) { // the whole run, a reading more each time
        // Adding 1, 2 or 3 readings per step moves the right column edge by uneven amounts.
        readUpTo(readings + 1 + step % 3);
        drawAll(timeOf(0), timeOf(readings - 1), 150, "whole run at " + std::to_string(readings));
    }
    for (int step = 0; step < 60; ++step) { // a window of 3,000 readings scrolling on
        readUpTo(readings + 1 + step % 2);
        // The window starts half a reading before a whole second, so the left edge falls between
        // readings as it scrolls.
        drawAll(timeOf(readings - 3000.5), timeOf(readings - 1), 150, "window at " + std::to_string(readings));
    }
    drawAll(timeOf(2000), timeOf(9000.5), 150, "back");
    drawAll(timeOf(2003), timeOf(8000), 150, "narrower");
    drawAll(timeOf(2003), timeOf(8000), 90, "fewer columns");
}

} // namespace
