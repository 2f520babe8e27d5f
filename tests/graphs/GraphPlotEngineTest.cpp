/*
 * Checks how PlotGraphRun turns one run of a loaded file into plotted series. It also checks
 * WindSector on its own. Each test builds a small file with the graphfixtures helpers and gives
 * PlotGraphRun per-channel axis codes from settingsOf and a set of GraphPlotOptions. It then
 * compares the points, gaps, event levels, wind rose shares and window ends with values traced by
 * hand. The fixture points the global Langs at its own TLangs while each test runs.
 */
#include "GraphFixtures.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/graphs/GraphPlotEngine.h"
#include "kestrum/link/ReadingConversions.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace graphfixtures;

namespace {

// A day is 1.0 and a minute is 1/1440 of it, so a reading g minutes after the start sits at x =
// start + g * Minute.
constexpr double Minute = 1.0 / 1440;
constexpr uint16_t Open = readings::MarkerOpen;
constexpr uint16_t High = readings::MarkerHigh;

class GraphPlotEngineTest : public ::testing::Test {
protected:
    // Langs points at a member of the fixture, so TearDown clears it before the fixture is
    // destroyed and no later code finds a pointer to a dead object.
    void SetUp() override { Langs = &langs_; }
    void TearDown() override { Langs = nullptr; }

    // Settings of a loaded file: every channel on the left axis unless given.
    static std::vector<ChanGraphSettings> settingsOf(const TDATFile1000& model, std::vector<uint8_t> codes = {})
    {
        std::vector<ChanGraphSettings> settings(model.Channels.size());
        for (size_t i = 0; i < settings.size(); ++i) {
            settings[i].Channel = model.Channels[i];
            // A channel past the end of codes falls back to the left axis: codes {Event} for two
            // channels give Event, Left.
            settings[i].AxisCode = i < codes.size() ? codes[i] : AxisCode::Left;
        }
        return settings;
    }

    // One value channel reading raw 0, 10, 20 ...: values -20.0, -19.0, ...
    std::unique_ptr<TDATFile1000> countingFile(int sets, const std::vector<uint16_t>& overrides = {})
    {
        std::vector<std::vector<uint16_t>> readings;
        // A non-zero override replaces the counting value 10 * g, and a zero keeps it, so {0, 0,
        // 0, 0, Open, 0} changes only reading 4.
        for (int g = 0; g < sets; ++g)
            readings.push_back({g < int(overrides.size()) && overrides[size_t(g)] ? overrides[size_t(g)]
                                                                                  : uint16_t(10 * g)});
        return load(file({channel(0)}, {run(readings)}));
    }

    // Copies the x of each decimated point in plotting order, so that a whole series can be
    // compared with one expected vector.
    static std::vector<double> xs(const ColumnDecimator& series)
    {
        std::vector<double> result;
        for (const PlotPoint& p : series.points())
            result.push_back(p.x);
        return result;
    }

    static std::vector<double> ys(const ColumnDecimator& series)
    {
        std::vector<double> result;
        for (const PlotPoint& p : series.points())
            result.push_back(p.y);
        return result;
    }

private:
    TLangs langs_;
};

TEST_F(GraphPlotEngineTest, AllPointsPlotEveryReadingOneIntervalApart)
{
    const auto model = countingFile(10);
    ASSERT_TRUE(model);
    // Empty options plot every reading as its own point, which is the all-points case the later
    // tests compare against.
    const GraphRunPlot plot = PlotGraphRun(*model, 0, settingsOf(*model), {});
    const double start = model->Runs[0].Start;
    ASSERT_EQ(plot.channels[0].size(), 10u);
    for (int g = 0; g < 10; ++g) {
        EXPECT_NEAR(plot.channels[0].points()[size_t(g)].x, start + g * Minute, 1e-9);
        EXPECT_NEAR(plot.channels[0].points()[size_t(g)].y, -20.0 + g, 1e-9);
    }
    EXPECT_DOUBLE_EQ(plot.WindowStart, start);
    // The window ends at the last reading, not one interval past it: 10 readings span 9 minutes.
    EXPECT_NEAR(plot.WindowEnd, start + 9 * Minute, 1e-9);
}

TEST_F(GraphPlotEngineTest, AverageStyleBucketsAndTheFirstReadingAlone)
{
    const auto model = countingFile(10);
    GraphPlotOptions options;
    options.PlotStyle = PlotStyle::Average;
    options.Maxpoints = 3;
    // ElapsedTime measures x from the run's start, so the first expected x is 0 rather than Start.
    options.ElapsedTime = true;
    const GraphRunPlot plot = PlotGraphRun(*model, 0, settingsOf(*model), options);
    // Buckets of 3: reading 0 alone, then the ends of 0-2, 3-5, 6-8 and 9.
    const std::vector<double> x = xs(plot.channels[0]);
    const std::vector<double> expectedX = {0, 2 * Minute, 5 * Minute, 8 * Minute, 9 * Minute};
    ASSERT_EQ(x.size(), expectedX.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR(x[i], expectedX[i], 1e-12);
    const std::vector<double> y = ys(plot.channels[0]);
    // Bucket averages: -20..-18 gives -19, -17..-15 gives -16, -14..-12 gives -13, and the lone
    // last reading is -11.
    const std::vector<double> expectedY = {-20, -19, -16, -13, -11};
    for (size_t i = 0; i < y.size(); ++i)
        EXPECT_NEAR(y[i], expectedY[i], 1e-9);
}

TEST_F(GraphPlotEngineTest, AnOpenReadingGapsItsBucketByStyle)
{
    // Six readings in buckets of three (Maxpoints 2); reading 4 is Open, reading 5 valid.
    const auto model = countingFile(6, {0, 0, 0, 0, Open, 0});
    struct Case {
        int style;
        std::vector<bool> gaps; // per plotted point
    };
    // MaxMin gives 1 + 4 + 4 = 9 points, and only the closing point of the bucket holding the Open
    // reading is a gap. Average and Quick give one point per reading or bucket, 3 in all, and
    // style 9 gives all 6 readings.
    const Case cases[] = {
        {PlotStyle::Average, {false, false, true}},
        {PlotStyle::MaxMin, {false, false, false, false, false, false, false, false, true}},
        {PlotStyle::Quick, {false, false, false}}, // the bucket's last reading is valid
        {9, {false, false, false, false, true, false}}, // outside 0..3: all points
    };
    for (const Case& c : cases) {
        GraphPlotOptions options;
        options.PlotStyle = c.style;
        options.Maxpoints = 2;
        const GraphRunPlot plot = PlotGraphRun(*model, 0, settingsOf(*model), options);
        std::vector<bool> gaps;
        for (const PlotPoint& p : plot.channels[0].points())
            gaps.push_back(p.isGap());
        EXPECT_EQ(gaps, c.gaps) << "style " << c.style;
    }
    // With all points only the Open reading is a gap.
    const GraphRunPlot all = PlotGraphRun(*model, 0, settingsOf(*model), {});
    EXPECT_TRUE(all.channels[0].points()[4].isGap());
    EXPECT_EQ(all.channels[0].size(), 6u);
}

TEST_F(GraphPlotEngineTest, AHighReadingCountsAsTheRangeTop)
{
    const auto model = countingFile(3, {0, High, 0});
    GraphPlotOptions options;
    options.PlotStyle = PlotStyle::MaxMin;
    // Maxpoints 1 puts all three readings into a single bucket.
    options.Maxpoints = 1;
    const GraphRunPlot plot = PlotGraphRun(*model, 0, settingsOf(*model), options);
    // Reading 0 alone, then the bucket of all three: average, highest, lowest, average.
    const std::vector<double> y = ys(plot.channels[0]);
    ASSERT_EQ(y.size(), 8u);
    EXPECT_NEAR(y[5], 80.0, 1e-9);
    // With the High reading taken as 80, the average is (-20 + 80 - 18) / 3 = 14.
    EXPECT_NEAR(y[4], (-20.0 + 80.0 - 18.0) / 3, 1e-9);
    // The lowest value is reading 0 at -20; reading 2 at -18 is higher.
    EXPECT_NEAR(y[6], -20.0, 1e-9);
}

TEST_F(GraphPlotEngineTest, EventBitsDrawAtTheirLevelsAndEachEventChannelFillsItsOwnSet)
{
    const auto model
        = load(file({channel(0, 61, ""), channel(1, 61, "")}, {run({{0x05, 0x80}, {readings::MarkerDummy, 0}})}));
    ASSERT_TRUE(model);
    const GraphRunPlot plot = PlotGraphRun(*model, 0, settingsOf(*model, {AxisCode::Event, AxisCode::Event}), {});
    ASSERT_EQ(plot.events.size(), 2u);
    // A set bit is drawn at bit + 1.4 and a clear bit at bit + 0.6. For raw 0x05, bits 0 and 2 are
    // set, giving 1.4 and 3.4, while bit 1 is clear at 1.6.
    const double levels[] = {1.4, 1.6, 3.4, 3.6, 4.6, 5.6, 6.6, 7.6};
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_NEAR(plot.events[0].bits[size_t(bit)].points()[0].y, levels[bit], 1e-9);
        EXPECT_TRUE(plot.events[0].bits[size_t(bit)].points()[1].isGap()) << bit; // a Dummy reading
        // Raw 0x80 sets only bit 7, so it alone is drawn at 8.4 and every other bit at bit + 0.6.
        EXPECT_NEAR(plot.events[1].bits[size_t(bit)].points()[0].y, bit + (bit == 7 ? 1.4 : 0.6), 1e-9);
    }
    EXPECT_EQ(plot.events[1].channel, 1);
}

TEST_F(GraphPlotEngineTest, WindBearingsFallIntoSixteenSectorsFromNorth)
{
    // There are sixteen sectors of 22.5 degrees with sector 0 centred on north, so 348.7 falls
    // just below the 348.75 edge into sector 15, and 11.25 starts sector 1.
    EXPECT_EQ(WindSector(350), 0);
    EXPECT_EQ(WindSector(348.7), 15);
    EXPECT_EQ(WindSector(0), 0);
    EXPECT_EQ(WindSector(11.25), 1);
    EXPECT_EQ(WindSector(90), 4);
    EXPECT_EQ(WindSector(-10), 0);

    // Direction 0..360 degrees over raw 0..3600; speeds 0..100.0 over raw 0..1000.
    datbuilder::ChannelRecord direction = channel(0, 12, "Deg");
    direction.span = 3600;
    direction.min = 0;
    // A span and maximum of 3600 over a minimum of 0 make raw 3500 read as 350.0 degrees and raw
    // 3487 as 348.7.
    direction.maxVal = 3600;
    datbuilder::ChannelRecord speed = channel(1, 11, "m/s");
    speed.min = 0;
    const auto model = load(file({direction, speed}, {run({{3500, 100}, {3487, 300}, {3500, Open}, {Open, 50}})}));
    ASSERT_TRUE(model);
    const GraphRunPlot plot
        = PlotGraphRun(*model, 0, settingsOf(*model, {AxisCode::WindDirection, AxisCode::WindSpeed}), {});
    // Three directions are valid because the fourth is Open: two 350s fall in sector 0 and one
    // 348.7 in sector 15, giving 2/3 and 1/3.
    EXPECT_NEAR(plot.windRose.directionPercent[0], 200.0 / 3, 1e-9);
    EXPECT_NEAR(plot.windRose.directionPercent[15], 100.0 / 3, 1e-9);
    // Sector 0 means 10.0 / 2 readings = 5, sector 15 means 30: shares 5/35 and 30/35.
    EXPECT_NEAR(plot.windRose.speedPercent[0], 500.0 / 35, 1e-9);
    EXPECT_NEAR(plot.windRose.speedPercent[15], 3000.0 / 35, 1e-9);
    EXPECT_EQ(plot.windRose.directionChannel, 0);
    EXPECT_EQ(plot.windRose.speedChannel, 1);
}

TEST_F(GraphPlotEngineTest, ATimeChannelGivesTheTimesAndItsWrapRowIsPassedOver)
{
    // Tenths of a second: 600 = 60 s; the wrap row 0xFD20 adds 6480 s and plots nothing.
    datbuilder::DatFile dat = file({channel(0), channel(1, 70, "")},
                                   {run({{100, 0}, {200, 600}, {300, readings::MarkerMaxTime}, {400, 600}})});
    // An exponent of -1 stored in an unsigned byte makes the time channel count tenths of a
    // second.
    dat.timeExponent = uint8_t(-1);
    const auto model = load(dat);
    ASSERT_TRUE(model);
    GraphPlotOptions options;
    options.HasTimeChannel = true;
    options.ElapsedTime = true;
    std::vector<ChanGraphSettings> settings = settingsOf(*model);
    // Dropping the time channel's settings leaves only channel 0 plotted, with the time channel
    // supplying the x values.
    settings.pop_back();
    const GraphRunPlot plot = PlotGraphRun(*model, 0, settings, options);
    const std::vector<double> x = xs(plot.channels[0]);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_NEAR(x[1] * 86400, 60, 1e-6);
    EXPECT_NEAR(x[2] * 86400, 60 + 6480 + 60, 1e-6);
    // The window ends at the last plotted time, 6600 s from the start.
    EXPECT_NEAR(plot.WindowEnd * 86400, 6600, 1e-6);
}

TEST_F(GraphPlotEngineTest, ACalendarPeriodNarrowsTheWindowOnlyWhenTheFileCameFromTheChooser)
{
    // 3000 readings a minute apart cover 2999 minutes.
    const auto model = countingFile(3000); // 50 hours from 12:00
    const double start = model->Runs[0].Start;
    GraphPlotOptions options;
    options.ElapsedTime = true;
    options.CalendarStart = std::floor(start);
    options.CalendarEnd = std::floor(start) + 1;
    GraphRunPlot plot = PlotGraphRun(*model, 0, settingsOf(*model), options);
    // Without FromCalendar the calendar period is ignored and the window spans the whole run.
    EXPECT_NEAR(plot.WindowEnd, 2999 * Minute, 1e-9);
    options.FromCalendar = true;
    plot = PlotGraphRun(*model, 0, settingsOf(*model), options);
    EXPECT_DOUBLE_EQ(plot.WindowStart, 0);
    // With FromCalendar the window stops at the end of the calendar day, 12 hours into a run that
    // starts at 12:00.
    EXPECT_NEAR(plot.WindowEnd, 0.5, 1e-9); // 12 hours
}

TEST_F(GraphPlotEngineTest, ProgressRunsOverThePlottedChannelsOnly)
{
    const auto model = load(file({channel(0), channel(1)}, {flatRun(100, 2)}));
    std::vector<int> percents;
    // Channel 0 is not plotted, so the reported percentages must still run from 0 to 100 over
    // channel 1 alone.
    PlotGraphRun(*model, 0, settingsOf(*model, {AxisCode::NotPlotted, AxisCode::Left}), {},
                 [&](int percent) {
                     percents.push_back(percent);
                     return true;
                 });
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

} // namespace
