// Joining the runs of a DAT file into one.

#include "DatModelTest.h"

#include <functional>

using namespace datbuilder;

namespace {

constexpr uint16_t Dummy = 0xFFFC;
constexpr uint16_t MaxTime = 0xFD20;

ChannelRecord timeChannel(uint8_t number, uint8_t range)
{
    ChannelRecord channel;
    channel.number = number;
    channel.range = range;
    channel.type = 'F';
    channel.decimal = 0;
    channel.span = MaxTime;
    channel.min = 0;
    channel.maxVal = MaxTime;
    channel.units = "secs  ";
    return channel;
}

// Two runs in seconds, 60 s apart; the first ends (by its interval) at 12:02:00.
DatFile twoRunsInSeconds(RunTime secondStart)
{
    RunRecord first = countingRun(3, 3, 100);
    first.text = "joined";
    first.start = {0, 0, 12, 1, 6, 24};
    RunRecord second = countingRun(2, 3, 500);
    second.start = secondStart;
    second.end = {40, 4, 12, 1, 6, 24};
    return threeChannelFile({first, second});
}

// The one-run file a join of file should write: the first run's miniheader with the last run's end.
DatFile joinedFile(const DatFile& file, std::vector<uint16_t> readings)
{
    DatFile joined = file;
    joined.runsInMemory = 1;
    RunRecord run = file.runs.front();
    run.end = file.runs.back().end;
    run.readings = std::move(readings);
    joined.runs = {run};
    return joined;
}

void openAndJoin(TDATFile1000& dat, const QString& path)
{
    ASSERT_TRUE(dat.Open(path, true));
    ASSERT_TRUE(dat.JoinRuns());
}

std::vector<uint16_t> readingsOf(const TDATFile1000& dat)
{
    std::vector<uint16_t> words;
    for (int set = 0; set < dat.Runs[0].ReadingsPerChannel; ++set)
        for (int channel = 0; channel < dat.ChannelsLogged; ++channel)
            words.push_back(dat.Reading(0, set, channel));
    return words;
}

} // namespace

using JoinRunsTest = DatModelTest;

TEST_F(JoinRunsTest, AddsATimeChannelThatCarriesIntervalsAndTheGap)
{
    const DatFile file = twoRunsInSeconds({40, 3, 12, 1, 6, 24}); // 100 s after the first run's end
    const QString path = writeDat(file, "join.dat");
    TDATFile1000 dat;
    ASSERT_NO_FATAL_FAILURE(openAndJoin(dat, path));

    DatFile expected = joinedFile(file, {100, 101, 102, 0,   103, 104, 105, 60,  106, 107, 108, 60,
                                         Dummy, Dummy, Dummy, 0, 500, 501, 502, 100, 503, 504, 505, 60});
    expected.channels.push_back(timeChannel(3, 3));
    EXPECT_EQ(readFile(path), expected.bytes());

    ASSERT_TRUE(dat.Open(path, true));
    EXPECT_EQ(dat.RunsInFile, 1);
    EXPECT_EQ(dat.Runs[0].RunText, "joined");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(JoinRunsTest, ReplacesTheTimeWordOfAnExistingTimeChannel)
{
    DatFile file = twoRunsInSeconds({40, 3, 12, 1, 6, 24});
    file.channels[2] = timeChannel(2, 5);
    file.runs[0].end = {0, 2, 12, 1, 6, 24};
    file.runs[0].readings = {1, 2, 0, 3, 4, 60, 5, 6, 60};
    file.runs[1].readings = {7, 8, 60, 9, 10, 60};
    const QString path = writeDat(file, "join-timed.dat");
    TDATFile1000 dat;
    ASSERT_NO_FATAL_FAILURE(openAndJoin(dat, path));

    const DatFile expected = joinedFile(file, {1, 2, 0, 3, 4, 60, 5, 6, 60, Dummy, Dummy, 0, 7, 8, 100, 9, 10, 60});
    EXPECT_EQ(readFile(path), expected.bytes());
    EXPECT_TRUE(dat.Open(path, true));
}

TEST_F(JoinRunsTest, LongGapsAndIntervalsAreWrittenAsMaxTimeRows)
{
    // Tenths of a second: a two-hour interval is 72000 units, one wrap and 7200; the gap of 12961 s is
    // 129610 units, two wraps and 10.
    RunRecord first = countingRun(2, 3, 100);
    first.logInterval = 72000;
    first.start = {0, 0, 0, 1, 6, 24};
    RunRecord second = countingRun(1, 3, 500);
    second.start = {1, 36, 5, 1, 6, 24}; // 02:00:00 + 12961 s
    DatFile file = threeChannelFile({first, second});
    file.timeExponent = 0xFF;
    const QString path = writeDat(file, "join-long.dat");
    TDATFile1000 dat;
    ASSERT_NO_FATAL_FAILURE(openAndJoin(dat, path));

    ASSERT_TRUE(dat.Open(path, true));
    const std::vector<uint16_t> expected = {100, 101, 102, 0,       Dummy, Dummy, Dummy, MaxTime,
                                            103, 104, 105, 7200,    Dummy, Dummy, Dummy, MaxTime,
                                            Dummy, Dummy, Dummy, MaxTime, 500, 501, 502, 10};
    EXPECT_EQ(readingsOf(dat), expected);
}

TEST_F(JoinRunsTest, OverlappingRunsAreJoinedWithoutAGap)
{
    const QString path = writeDat(twoRunsInSeconds({0, 1, 12, 1, 6, 24}), "join-overlap.dat");
    TDATFile1000 dat;
    ASSERT_NO_FATAL_FAILURE(openAndJoin(dat, path));
    ASSERT_TRUE(dat.Open(path, true));
    const std::vector<uint16_t> words = readingsOf(dat);
    const std::vector<uint16_t> boundary(words.begin() + 12, words.begin() + 20);
    EXPECT_EQ(boundary, (std::vector<uint16_t>{Dummy, Dummy, Dummy, 0, 500, 501, 502, 0}));
}

struct RefusedJoin {
    const char* name;
    std::function<void(DatFile&)> shape;
};

class RefusedJoinTest : public DatModelTest, public ::testing::WithParamInterface<RefusedJoin> {};

TEST_P(RefusedJoinTest, LeavesTheFileAsItWasAndSaysSo)
{
    DatFile file = twoRunsInSeconds({40, 3, 12, 1, 6, 24});
    GetParam().shape(file);
    const QString path = writeDat(file, QString("refused-%1.dat").arg(GetParam().name));
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(path, true));
    EXPECT_FALSE(dat.JoinRuns());
    EXPECT_EQ(readFile(path), file.bytes());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("The runs of this file cannot be joined")) << boxes[0].text.toStdString();
}

namespace {

const RefusedJoin refusedJoins[] = {
    // 99 years in tenths of a second need some 482,000 wrap rows of 12 words: beyond the 10 MB a DAT file
    // may have.
    {"too_long", [](DatFile& f) {
         f.timeExponent = 0xFF;
         f.noChannels = 12;
         ChannelRecord channel;
         while (f.channels.size() < 11) {
             channel.number = uint8_t(f.channels.size());
             f.channels.push_back(channel);
         }
         f.runs[0] = countingRun(1, 11);
         f.runs[0].start = {0, 0, 0, 1, 1, 91};
         f.runs[1] = countingRun(1, 11);
         f.runs[1].start = {0, 0, 0, 1, 1, 90};
     }},
    // Every channel of the logger is logged, so an added time channel would exceed the logger's count.
    {"no_room_for_a_time_channel", [](DatFile& f) { f.noChannels = 3; }},
    // Without a time channel the end bytes are never checked, but the joined file would depend on them.
    {"invalid_end_of_the_last_run", [](DatFile& f) { f.runs[1].end = {0, 0, 0, 0, 0, 0}; }},
    {"range_index_255", [](DatFile& f) { f.channels[1].range = 255; }},
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Refusals, RefusedJoinTest, ::testing::ValuesIn(refusedJoins),
                         [](const auto& info) { return std::string(info.param.name); });
