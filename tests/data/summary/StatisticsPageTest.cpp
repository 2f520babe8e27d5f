// The Statistics page: per-channel figures and threshold figures over the summary's window.

#include "SummaryWindowTest.h"

using namespace datbuilder;

namespace {

enum Row { Valid = 5, Max = 6, MaxTime = 7, Min = 8, MinTime = 9, Mean = 10, Sum = 11, Deviation = 12 };

// Rows of the first threshold's block.
enum ThresholdRow { Title = 15, Above = 16, TimeAbove = 17, ShareAbove = 18, Below = 19, TimeBelow = 20, ShareBelow = 21 };

constexpr uint16_t High = 0xFFA1;
constexpr uint16_t MaxTimeMark = 0xFD20;

} // namespace

class StatisticsPageTest : public SummaryWindowTest {
protected:
    // One channel of the given range reading the raw codes a minute apart.
    static DatFile rangeFile(uint8_t decimal, uint16_t span, int16_t min, uint16_t maxVal, const std::vector<uint16_t>& raws)
    {
        DatFile file = plainFile(1, {minuteRun(raws)});
        ChannelRecord& channel = file.channels.front();
        channel.decimal = decimal;
        channel.span = span;
        channel.min = min;
        channel.maxVal = maxVal;
        return file;
    }
};

TEST_F(StatisticsPageTest, ChannelFiguresSkipMarksAndNeedOneValidReading)
{
    // Channel 1 reads 1, 3, 3, 2; channel 2 one reading among marks; channel 3 marks only.
    show(plainFile(3, {minuteRun({1, 7, 0xFFA2, 3, High, 0xFFA4, 3, 0xFFA3, 0xFFB0, 2, 0xFFFC, MaxTimeMark})}), "stats.dat");

    EXPECT_EQ(window->StatsCells->columnCount(), 4);
    EXPECT_EQ(window->StatsCells->rowCount(), 13);
    EXPECT_EQ(stat(1, 0), "Channel 1");
    EXPECT_EQ(stat(1, 2), "01/06/2024 12:00:00");
    EXPECT_EQ(stat(1, 3), "01/06/2024 12:03:00");
    const QStringList first = {"4", "3", "01/06/2024 12:01:00", "1", "01/06/2024 12:00:00", "2.250", "9.000", "0.829"};
    const QStringList single = {"1", "7", "01/06/2024 12:00:00", "7", "01/06/2024 12:00:00", "7.000", "7.000", "0.000"};
    const QStringList none = {"0", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"};
    for (int row = Valid; row <= Deviation; ++row) {
        EXPECT_EQ(stat(1, row), first[row - Valid]) << row;
        EXPECT_EQ(stat(2, row), single[row - Valid]) << row;
        EXPECT_EQ(stat(3, row), none[row - Valid]) << row;
    }
    EXPECT_EQ(stat(0, 12), "Std. Deviation");
    EXPECT_EQ(progressBar.value(), 0);
}

TEST_F(StatisticsPageTest, ThresholdTimesAddUpBetweenConsecutiveReadingsOnOneSide)
{
    owner.lines = {{"Limit", 10}};
    // Channel 1: 12, 12, 9, 12 a minute apart. Channel 2: a High mark between two readings above, then 10.
    show(plainFile(2, {minuteRun({12, 12, 12, High, 9, 12, 12, 10})}), "thresholds.dat");

    ASSERT_EQ(window->StatsCells->rowCount(), 22);
    EXPECT_EQ(stat(0, 14), "Thresholds");
    EXPECT_EQ(stat(0, Title), "Limit (10.000) ");
    EXPECT_EQ(stat(0, ShareAbove), "% Time above");
    const QStringList first = {"3", "00:01:00", "33.333%", "1", "00:00:00", "0.000%"};
    const QStringList second = {"2", "00:02:00", "66.667%", "0", "00:00:00", "0.000%"};
    for (int row = Above; row <= ShareBelow; ++row) {
        EXPECT_EQ(stat(1, row), first[row - Above]) << row;
        EXPECT_EQ(stat(2, row), second[row - Above]) << row;
    }
}

TEST_F(StatisticsPageTest, LongDurationsCountDaysAndAnEmptyWindowHasNoShare)
{
    owner.lines = {{"Warm", 10}};
    RunRecord run = minuteRun({20, 20});
    run.logInterval = 108000; // 1.25 days
    const DatFile file = plainFile(1, {run});
    show(file, "days.dat");
    EXPECT_EQ(stat(1, TimeAbove), "1 Days, 06:00:00");
    EXPECT_EQ(stat(1, ShareAbove), "100.000%");

    show(file, "days.dat", 0, at(12, 0, 0), at(12, 0, 0));
    EXPECT_EQ(stat(1, Valid), "1");
    EXPECT_EQ(stat(1, ShareAbove), "N/A");
}

TEST_F(StatisticsPageTest, TimeChannelInTenthsMovesTimeAndMaxTimeSetsCountNowhere)
{
    DatFile file = plainFile(1, {});
    file.channels.push_back(timeChannel(1));
    file.timeExponent = 0xFF;
    // Run 1: at the window's end, 0.4 s after it (the same displayed second) and 1.4 s after it.
    RunRecord edge = minuteRun({1, 0, 2, 4, 3, 10});
    // Run 2: 2.5 s, then a Max Time set (6480 s) whose reading does not count, then 1 s more.
    RunRecord wraps = minuteRun({1, 0, 2, 25, 50, MaxTimeMark, 3, 10});
    wraps.end = {0, 0, 14, 1, 6, 24};
    file.runs = {edge, wraps};

    show(file, "tenths.dat", 0, at(11, 0, 0), at(12, 0, 0));
    EXPECT_EQ(window->StatsCells->columnCount(), 2);
    EXPECT_EQ(stat(1, Valid), "2");
    EXPECT_EQ(stat(1, Max), "2");

    show(file, "tenths.dat", 1);
    EXPECT_EQ(stat(1, Valid), "3");
    EXPECT_EQ(stat(1, Max), "3");
    EXPECT_EQ(stat(1, MaxTime), "01/06/2024 13:48:03"); // 12:00:00 + 2.5 s + 6480 s + 1 s
    EXPECT_EQ(stat(1, Sum), "6.000");
}

// The mean and the sum of exact readings are rounded half away from zero at their third decimal, as a
// reading is at its last: 17.5125 shows 17.513 as 94.0125 shows 94.013.
TEST_F(StatisticsPageTest, MeanAndSumRoundExactHalvesAwayFromZero)
{
    struct Case {
        uint8_t decimal;
        uint16_t span;
        int16_t min;
        uint16_t maxVal;
        std::vector<uint16_t> raws;
        const char* mean;
        const char* sum;
    };
    const Case cases[] = {
        {4, 3, 0, 1, {58375}, "17.513", "17.513"},               // 17.5125
        {4, 15, 0, 1, {62675}, "94.013", "94.013"},              // 94.0125
        {3, 1, 0, 1, {17002, 17003}, "17.003", "34.005"},        // mean 17.0025
        {3, 1, -32768, 1, {15766, 15765}, "-17.003", "-34.005"}, // -17.002 and -17.003
        {2, 1, 0, 1, {1751, 1752, 1752, 1752}, "17.518", "70.070"}, // mean 17.5175
        {4, 1, -10, 1, {5}, "-0.001", "-0.001"},                 // -0.0005
        {4, 1, -10, 1, {6}, "0.000", "0.000"},                   // -0.0004: no sign on zero
        {0, 1, 0, 1, {1, 2}, "1.500", "3.000"},
        {12, 1000, 0, 1000, {500}, "0.000", "0.000"},            // 5e-10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mean);
        show(rangeFile(c.decimal, c.span, c.min, c.maxVal, c.raws), "halves.dat");
        EXPECT_EQ(stat(1, Mean), c.mean);
        EXPECT_EQ(stat(1, Sum), c.sum);
    }
}

// The deviation comes from the exact readings, not from doubles whose difference cancels: a flat run shows no
// spread, and an exact half at the third decimal rounds away from zero as the mean does.
TEST_F(StatisticsPageTest, DeviationIsExactAndRoundsHalvesAwayFromZero)
{
    struct Case {
        const char* name;
        uint8_t decimal;
        uint16_t span;
        int16_t min;
        std::vector<uint16_t> raws;
        const char* deviation;
    };
    const Case cases[] = {
        {"6000 readings of 9562.8", 1, 2, 0, std::vector<uint16_t>(6000, 47814), "0.000"},
        {"9.562 and 9.563: exactly 0.0005", 3, 1, 0, {9562, 9563}, "0.001"},
        {"1.000 and 1.001: exactly 0.0005", 3, 1, 0, {1000, 1001}, "0.001"},
        {"-0.002 and -0.001", 3, 1, -10, {8, 9}, "0.001"},
        {"9.5628 and 9.5638: exactly 0.0005", 4, 1, 0, {15628, 15638}, "0.001"},
        {"0.0000 and 0.0009: 0.00045", 4, 1, 0, {0, 9}, "0.000"},
        {"1, 3, 3 and 2", 0, 1, 0, {1, 3, 3, 2}, "0.829"},
        {"0 and 4294836225", 0, 65535, 0, {0, 65535}, "2147418112.500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(rangeFile(c.decimal, c.span, c.min, 1, c.raws), "deviation.dat");
        EXPECT_EQ(stat(1, Deviation), c.deviation);
    }
}
