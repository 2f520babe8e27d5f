// The simulated logger's recorded runs agree with themselves: each ends at its last reading set, and every
// reading stays within its channel's range however long the run.

#include "SimCommands.h"
#include "SimOptions.h"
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

SimLogger loggerOf(const std::vector<std::string>& arguments)
{
    const SimCommandLine line = SimCommandLineParser::parse(arguments);
    EXPECT_EQ(line.outcome, SimCommandLine::Outcome::Serve) << line.refusal;
    SimLogger logger;
    SimCommandLineParser::configure(logger, line.options);
    return logger;
}

// The runs step by the interval and start at the time the options give, and the logger reports both.
TEST(SimRuns, OptionsGiveTheRunsTheirIntervalInSecondsOrTenthsAndTheirStart)
{
    const SimLogger seconds = loggerOf({"--runs", "1x28800", "--interval", "1"});
    ASSERT_EQ(seconds.runs.size(), 1u);
    EXPECT_EQ(seconds.runs[0].logInterval, 1u);
    EXPECT_EQ(timeOf(seconds.runs[0].start), QDateTime(QDate(2024, 3, 16), QTime(8, 0)));
    EXPECT_EQ(timeOf(seconds.runs[0].end), QDateTime(QDate(2024, 3, 16), QTime(15, 59, 59))) << "an 8-hour run";

    const SimLogger tenths = loggerOf({"--runs", "2x100", "--interval", "0.5", "--start", "2025-01-31T23:59:30"});
    EXPECT_EQ(tenths.timeExponent, 0xFF) << "time counted in tenths of a second";
    ASSERT_EQ(tenths.runs.size(), 2u);
    EXPECT_EQ(tenths.runs[0].logInterval, 5u);
    EXPECT_EQ(timeOf(tenths.runs[0].start), QDateTime(QDate(2025, 1, 31), QTime(23, 59, 30)));
    EXPECT_EQ(timeOf(tenths.runs[0].end), QDateTime(QDate(2025, 2, 1), QTime(0, 0, 19))) << "99 sets of 0.5 s";
    EXPECT_EQ(timeOf(tenths.runs[1].start), QDateTime(QDate(2025, 2, 1), QTime(0, 0, 20))) << "after the first run";
    const QByteArray status = SimPayloads::compositeStatus(tenths, QDateTime(QDate(2025, 2, 2), QTime(9, 0)));
    EXPECT_TRUE(status.contains("23:59:30")) << status.constData();
    EXPECT_TRUE(status.contains("31/01/25")) << status.constData();
    EXPECT_TRUE(status.contains("00:00:00.5")) << status.constData();

    for (const char* bad : {"0", "0.0", "1.25", "86400", "x"})
        EXPECT_EQ(SimCommandLineParser::parse({"--interval", bad}).outcome, SimCommandLine::Outcome::Refused) << bad;
    for (const char* bad : {"2070-01-01T00:00", "16/03/24", "2024-02-30T08:00"})
        EXPECT_EQ(SimCommandLineParser::parse({"--start", bad}).outcome, SimCommandLine::Outcome::Refused) << bad;
}

// Runs recorded after the program set the logger's interval step by that interval.
TEST(SimRuns, RunsStepByTheIntervalTheLoggerWasSetTo)
{
    SimLogger logger;
    const auto replies = SimCommands::answer(logger, 'n', "00:00:01", QDateTime::currentDateTime());
    ASSERT_EQ(replies.size(), 1u);
    SimRuns::setRuns(logger, 1, 3600);
    EXPECT_EQ(logger.runs[0].logInterval, 1u);
    EXPECT_EQ(timeOf(logger.runs[0].end), QDateTime(QDate(2024, 3, 16), QTime(8, 59, 59)));
}

// The memory the logger reports as used is the readings its runs hold, and its memory in use holds them.
TEST(SimRuns, MemoryUsedIsTheReadingsTheRunsHold)
{
    const SimLogger logger = loggerOf({"--runs", "3x2000"});
    EXPECT_EQ(logger.readingsUsed(), 48000u);
    EXPECT_EQ(SimPayloads::memoryRecord(logger), "0048000,0000000");

    const SimLogger small; // the default run of 50 sets keeps the default memory of 32000 readings
    EXPECT_EQ(SimPayloads::memoryRecord(small), "0000400,0031600");

    const SimLogger large = loggerOf({"--runs", "1x28800", "--interval", "1", "--in-use"});
    EXPECT_EQ(SimPayloads::memoryRecord(large), "0259200,0000800");
    EXPECT_GE(large.setup.physicalMemoryK, large.memoryK) << "the memory in use fits the whole memory";
}

} // namespace
