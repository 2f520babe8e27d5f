#include "kestrum/graphs/GraphRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace graphrules;

namespace {

constexpr double Hour = 1.0 / 24;
constexpr double Minute = Hour / 60;
constexpr double Second = Minute / 60;
constexpr double MSec = Second / 1000;

TEST(GraphRules, NiceStepRoundsMantissasToTheSteps)
{
    const std::pair<int, int> cases[] = {{-3, 10}, {0, 10}, {1, 1}, {2, 2}, {3, 5}, {5, 5}, {6, 10}, {12, 10},
                                         {13, 15}, {17, 15}, {18, 20}, {24, 20}, {25, 30}, {34, 30}, {35, 60}};
    for (const auto& [n, step] : cases)
        EXPECT_EQ(NiceStep(n), step) << n;
}

TEST(GraphRules, SplitDecadeGivesMantissaAndPower)
{
    EXPECT_EQ(SplitDecade(0.045).mantissa, 4);
    EXPECT_EQ(SplitDecade(0.045).power, -2);
    EXPECT_EQ(SplitDecade(2.515).mantissa, 2);
    EXPECT_EQ(SplitDecade(2.515).power, 0);
    EXPECT_EQ(SplitDecade(123.0).mantissa, 1);
    EXPECT_EQ(SplitDecade(123.0).power, 2);
    // Numbers with no decade end at once instead of looping.
    for (double x : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(SplitDecade(x).mantissa, 0) << x;
}

TEST(GraphRules, RoundToStepRoundsHalvesAwayFromZero)
{
    EXPECT_DOUBLE_EQ(RoundToStep(-3.2, 2), -4);
    EXPECT_DOUBLE_EQ(RoundToStep(3.0, 2), 4);
    EXPECT_DOUBLE_EQ(RoundToStep(2.9, 2), 2);
    EXPECT_DOUBLE_EQ(RoundToStep(-2.9, 2), -2);
}

TEST(GraphRules, ValueAxesScaleToNiceIncrements)
{
    struct Case {
        double min, max;
        double newMin, newMax, step;
        int decimals;
    };
    const Case cases[] = {
        {0, 100, 0, 100, 5, 0},
        {-3.2, 47.1, -4, 46, 2, 0},
        {0, 0.9, 0, 0.9, 0.05, 2},
        {-20, 100, -20, 100, 10, 0},
    };
    for (const Case& c : cases) {
        const AxisScale scale = ScaleValueAxis(c.min, c.max);
        ASSERT_TRUE(scale.scaled) << c.min << ".." << c.max;
        EXPECT_NEAR(scale.minimum, c.newMin, 1e-9) << c.min << ".." << c.max;
        EXPECT_NEAR(scale.maximum, c.newMax, 1e-9) << c.min << ".." << c.max;
        EXPECT_NEAR(scale.step, c.step, 1e-12) << c.min << ".." << c.max;
        EXPECT_EQ(scale.decimals, c.decimals) << c.min << ".." << c.max;
    }
}

TEST(GraphRules, EmptyNegativeOrEndlessSpansAreNotScaled)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> spans[] = {{0, 0}, {5, 1}, {0, inf}, {-inf, 0}, {nan, 1}};
    for (const auto& [min, max] : spans)
        EXPECT_FALSE(ScaleValueAxis(min, max).scaled) << min << ".." << max;
}

TEST(GraphRules, TimeStepsAreWholeUnits)
{
    struct Case {
        double span;
        int steps;
        double step;
    };
    const Case cases[] = {
        {2.0, 5, 9 * Hour},          // 9 h 36 min
        {Hour, 5, 10 * Minute},      // 12 minutes
        {2 * Second, 5, 400 * MSec},
        {2 * Second, 16, 100 * MSec}, // 125 ms
        {17.5, 5, 3.0},               // 3.5 days
        {5.0, 5, 1.0},                // one whole day, not a millisecond
        {5 * Hour, 5, Hour},
        {5 * 55 * Minute, 5, Hour},   // 55 minutes
        {5 * 40 * MSec, 5, 100 * MSec},
        {5 * 0.4 * MSec, 5, MSec},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NiceTimeStep(c.span / c.steps), c.step, 1e-12) << c.span << " / " << c.steps;
}

TEST(GraphRules, OnlineTimeStepsAndLabelsAtAFixedWidth)
{
    constexpr double Second = 1.0 / 86400, Minute = 60 * Second, Hour = 60 * Minute;
    struct Case {
        double span;
        int steps;
        double step;
    };
    const Case cases[] = {
        {45 * Minute, 5, 10 * Minute}, {3.0, 2, 1.0}, {0.4 * Second * 5, 5, 1 * Second},
        {5 * Hour, 2, 2 * Hour},       {50 * Second, 5, 10 * Second}, {0, 5, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(OnlineNiceTimeStep(c.span / c.steps), c.step, 1e-12) << c.span / Second << " s";

    // 45 minutes from 12:07 over 600 pixels: 12:07, then 12:20 (12:10 lies too close), 12:30, 12:40, 12:50.
    const double start = 46000.5 + 7 * Minute;
    const std::vector<double> labels = TimeLabelPositions(start, start + 45 * Minute, 600, 5, TimeLabelRule::Online);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], start);
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_NEAR((labels[i] - 46000.5) / Minute, 10.0 + 10.0 * double(i), 1e-6) << i;
    // Steps closer than 60 pixels: every 60 pixels instead.
    const std::vector<double> narrow = TimeLabelPositions(start, start + 45 * Minute, 200, 5, TimeLabelRule::Online);
    ASSERT_GE(narrow.size(), 2u);
    EXPECT_NEAR((narrow[2] - narrow[1]) / (45 * Minute) * 200, 60, 1e-6);
    // Under a second: no labels at all.
    EXPECT_TRUE(TimeLabelPositions(start, start + 0.4 * Second, 600, 5, TimeLabelRule::Online).empty());
}

TEST(GraphRules, TimeLabelsStartAtTheMinimumAndKeepTheirDistance)
{
    const double start = 45000.25; // 06:00
    // Two days over 480 pixels: 9-hour steps are 90 pixels apart, so none doubles.
    const std::vector<double> labels = TimeLabelPositions(start, start + 2, 480, 5);
    ASSERT_GE(labels.size(), 3u);
    EXPECT_DOUBLE_EQ(labels[0], start);
    // The first multiple of 9 hours after 06:00 is 09:00, 3 hours on: 30 pixels, so it moves on to 18:00.
    EXPECT_NEAR(labels[1], 45000 + 18 * Hour, 1e-9);
    for (size_t i = 2; i < labels.size(); ++i)
        EXPECT_NEAR(labels[i] - labels[i - 1], 9 * Hour, 1e-9);
    EXPECT_LE(labels.back(), start + 2);

    // Over 100 pixels a 9-hour step is 18 pixels: the step doubles until labels are 60 pixels apart.
    const std::vector<double> narrow = TimeLabelPositions(start, start + 2, 100, 5);
    for (size_t i = 2; i < narrow.size(); ++i)
        EXPECT_GE((narrow[i] - narrow[i - 1]) / 2 * 100, 60 - 1e-9);

    // An empty span or no width gives the minimum alone instead of looping.
    EXPECT_EQ(TimeLabelPositions(start, start, 480, 5).size(), 1u);
    EXPECT_EQ(TimeLabelPositions(start, start + 2, 0, 5).size(), 1u);
}

TEST(GraphRules, LabelsTooWideForTheirStepTakeTheNextStep)
{
    const double nextSteps[][2] = {
        {1 * Second, 2 * Second}, {2 * Second, 5 * Second}, {30 * Second, Minute}, {5 * Minute, 10 * Minute},
        {30 * Minute, Hour},      {5 * Hour, 6 * Hour},       {23 * Hour, 1.0},     {2.0, 3.0},
    };
    for (const auto& [step, next] : nextSteps)
        EXPECT_NEAR(OnlineNextTimeStep(step), next, 1e-12) << step / Second << " s";

    struct Case {
        TimeLabelRule rule;
        double span;
        double labelPx;
        double step; // between the labels after the first multiple
    };
    const Case cases[] = {
        // 10 minutes over 400 pixels: 2-minute steps lie 80 pixels apart, too close for 100-pixel labels.
        {TimeLabelRule::Online, 10 * Minute, 70, 2 * Minute},
        {TimeLabelRule::Online, 10 * Minute, 100, 5 * Minute},
        // 8 hours over 400 pixels: hours lie 50 pixels apart and double to 2 hours, and again for wider labels.
        {TimeLabelRule::DatFile, 8 * Hour, 50, 2 * Hour},
        {TimeLabelRule::DatFile, 8 * Hour, 120, 4 * Hour},
    };
    const double start = 46000.5;
    for (const Case& c : cases) {
        const auto width = [&](double) { return c.labelPx; };
        const std::vector<double> labels = TimeLabelPositions(start, start + c.span, 400, 5, c.rule, width);
        ASSERT_GE(labels.size(), 3u) << c.labelPx;
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_GE((labels[i] - labels[i - 1]) / c.span * 400, c.labelPx) << c.labelPx << " label " << i;
        EXPECT_NEAR(labels[2] - labels[1], c.step, 1e-9) << c.labelPx;
    }
    // Labels wider than the axis: the minimum's alone.
    const auto huge = [](double) { return 1000.0; };
    EXPECT_EQ(TimeLabelPositions(start, start + Hour, 400, 5, TimeLabelRule::Online, huge).size(), 1u);
    EXPECT_EQ(TimeLabelPositions(start, start + Hour, 400, 5, TimeLabelRule::DatFile, huge).size(), 1u);
}

} // namespace
