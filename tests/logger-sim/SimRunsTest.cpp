// The simulated logger's recorded runs agree with themselves: each ends at its last reading set, and every
// reading stays within its channel's range however long the run.

#include "SimPayloads.h"
#include "SimRuns.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

uint16_t word(const QByteArray& bytes, qsizetype at, bool bigEndian)
{
    const auto first = uint8_t(bytes[at]);
    const auto second = uint8_t(bytes[at + 1]);
    return bigEndian ? uint16_t(first << 8 | second) : uint16_t(second << 8 | first);
}

QDateTime timeOf(const std::array<uint8_t, 6>& f)
{
    return QDateTime(QDate(2000 + f[5], f[4], f[3]), QTime(f[2], f[1], f[0]));
}

TEST(SimRuns, ALongRunStaysWithinEachChannelsRangeAndEndsAtItsLastSet)
{
    SimLogger logger;
    logger.useAllChannels(); // the time channel in use too
    logger.makeEventChannel(2);
    constexpr int Sets = 30000;
    SimRuns::setRuns(logger, 2, Sets);

    std::vector<size_t> inUse;
    for (size_t channel = 0; channel < logger.channelRanges.size(); ++channel)
        if (logger.channelRanges[channel] != 0)
            inUse.push_back(channel);
    ASSERT_EQ(inUse.size(), 9u);
    for (const SimRun& run : logger.runs) {
        ASSERT_EQ(run.readings.size(), qsizetype(Sets * inUse.size() * 2));
        EXPECT_EQ(timeOf(run.start).secsTo(timeOf(run.end)), qint64(Sets - 1) * run.logInterval);
        for (size_t i = 0; i < inUse.size(); ++i) {
            const QByteArray range = logger.channelRangeRecord(inUse[i]);
            const uint16_t maxVal = word(range, 6, true);
            const bool timeChannel = i + 1 == inUse.size();
            uint16_t lowest = 0xFFFF, highest = 0;
            for (int set = 1; set < Sets; ++set) {
                const uint16_t reading = word(run.readings, qsizetype((set * inUse.size() + i) * 2), false);
                lowest = std::min(lowest, reading);
                highest = std::max(highest, reading);
            }
            SCOPED_TRACE(inUse[i]);
            EXPECT_LE(highest, maxVal);
            if (timeChannel) {
                EXPECT_EQ(word(run.readings, qsizetype(i * 2), false), 0) << "nothing before the first set";
                EXPECT_EQ(lowest, run.logInterval);
                EXPECT_EQ(highest, run.logInterval);
            } else {
                EXPECT_LT(lowest, highest) << "the readings move";
            }
        }
    }
}

// The first sets of the first run keep the rule tests and users know: 1000 + 10 x channel + set.
TEST(SimRuns, TheDefaultRunReadsItsRuleAndEndsAtItsLastSet)
{
    const SimLogger logger;
    ASSERT_EQ(logger.runs.size(), 1u);
    const SimRun& run = logger.runs.front();
    EXPECT_EQ(run.text, "Run");
    EXPECT_EQ(word(run.readings, 0, false), 1000);
    EXPECT_EQ(word(run.readings, (8 * 49 + 7) * 2, false), 1000 + 70 + 49);
    EXPECT_EQ(timeOf(run.end), QDateTime(QDate(2024, 3, 16), QTime(16, 10))); // 08:00 and 49 intervals of 10 minutes
}

} // namespace
