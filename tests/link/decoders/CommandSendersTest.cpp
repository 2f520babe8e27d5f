// The model's command senders: each record byte for byte, and when they start the refresh task.

#include "DecoderFixture.h"
#include "kestrum/link/TaskWord.h"
#include "platform/DayTime.h"

#include <functional>

namespace {

// Times as fractions of a day that divide exactly, so that the whole-number cuts are not left to rounding.
constexpr double Day = 1.0;
constexpr double Interval = Day / 64; // 1350 s

class Senders : public DecoderTest {
protected:
    // Each channel slot gets a working copy for the edits the senders read. The reply host is
    // chained to the model so that runOffline can drive the refresh task.
    Senders()
    {
        makeChannels(4);
        copies = std::make_unique<channelmodel[]>(MaxChannels);
        model->WorkingCopy = copies.get();
        replyHost.chainModel = model.get();
    }

    const QueuedCommand& command(size_t index) const { return marlotHost.commands.at(index); }

    // Owns the array that model->WorkingCopy points into; it must outlive the model's use of that
    // pointer.
    std::unique_ptr<channelmodel[]> copies;
};

TEST_F(Senders, ChannelSetupSendsRangesThenStartsTheRefresh)
{
    channelmodel& eu = copies[1];
    eu.Changed = eu.Log = eu.UsingEU = 1;
    eu.EUHWRange = 5;
    eu.EUType = 10;
    eu.EUDecimal = 2;
    eu.EUSpan = 5000;
    eu.EUMin = -200;
    eu.EUMaxVal = 4000;
    std::strcpy(eu.EUUnits, "\xB0" "C");
    copies[2].Changed = copies[2].Log = 1;
    copies[2].Range = 7;
    copies[3].Changed = 1; // not logged
    copies[3].Range = 7;
    model->Channels[1].EURead = 1;

    model->SendChannelSetup();

    // The EU range definition ('q') goes first, then one 's' per changed channel, then 'G' starts
    // the refresh.
    ASSERT_EQ(queuedLetters(), QStringList({"q", "s", "s", "s", "G"}));
    EXPECT_EQ(command(0).length, 19);
    // The record reads: channel 1, hardware range 5, type 10, decimal 2, span 5000 = 0x1388, min
    // -200 = 0xFF38 (two's complement, high byte first), max 4000 = 0x0FA0. The units follow, with
    // the degree sign sent as an apostrophe and padded with spaces to six bytes.
    EXPECT_EQ(command(0).data, bytes({1, 5, 10, 2, 0x13, 0x88, 0xFF, 0x38, 0x0F, 0xA0, '\'', 'C', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(command(1).length, 5);
    EXPECT_EQ(command(1).data, bytes({1, 1})) << "an engineering-unit range goes as range 1";
    EXPECT_EQ(command(2).data, bytes({2, 7}));
    EXPECT_EQ(command(3).data, bytes({3, 0})) << "a channel not logged goes as range 0";
    // EURead is cleared so the refresh reads the EU range back.
    EXPECT_FALSE(model->Channels[1].EURead);
    // Only channels 1 and 2 are logged.
    EXPECT_EQ(model->UsedChans, 2);
    EXPECT_EQ(replyHost.task, TaskWord::SendNewRangeInfo);
}

TEST_F(Senders, AlarmRecordOfEachScheme)
{
    struct Case {
        const char* name;
        int alarmType;
        std::function<void(channelmodel&)> levels;
        int length;
        QByteArray data;
    };
    // Type 1 sends the high start and stop, then the low stop and start, with 0xFFFF for the side
    // not set. Type 2 sends Unset in place of a start level that is not set, even one with a
    // value. Type 3 sends the set flags, both starts and the delay in scan intervals (10 *
    // Interval / Interval = 10). Type 6 sends the log period: Day / 16 = 5400 s = 0x1518.
    const std::vector<Case> cases = {
        {"start and stop, high only", 1,
         [](channelmodel& c) { c.HighSet = 1; c.HighStart = 0x0F00; c.HighStop = 0x0E00; },
         12, bytes({2, 0x0F, 0x00, 0x0E, 0x00, 255, 255, 255, 255})},
        {"start and stop, low only", 1,
         [](channelmodel& c) { c.LowSet = 1; c.LowStart = 0x0100; c.LowStop = 0x0110; },
         12, bytes({2, 255, 255, 255, 255, 0x01, 0x10, 0x01, 0x00})},
        {"start only", 2,
         [](channelmodel& c) { c.LowSet = 1; c.LowStart = 0x0100; c.HighStart = 0x0F00; },
         8, bytes({2, 0xFF, 0xA3, 0x01, 0x00})},
        {"flags and delay", 3,
         [](channelmodel& c) { c.HighSet = 1; c.HighStart = 0x0F00; c.LowStart = 0x0100; c.AlarmDelay = 10 * Interval; },
         20, bytes({2, 1, 0, 0x0F, 0x00, 0x01, 0x00, 0, 0, 0x00, 10, 0, 0, 0, 0, 0, 0})},
        {"log period", 6, [](channelmodel& c) { c.LogPeriod = Day / 16; }, 6, bytes({2, 0x15, 0x18})},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        marlotHost.commands.clear();
        replyHost.task = 0;
        model->AlarmsAvailable = 1;
        model->AlarmType = uint8_t(test.alarmType);
        model->ScanInt = Interval;
        copies[2] = channelmodel{};
        copies[2].AlarmChanged = 1;
        test.levels(copies[2]);

        model->SendChannelSetup();

        // 'I' reads the scan interval again after the alarm record.
        ASSERT_EQ(queuedLetters(), QStringList({"w", "I", "G"}));
        EXPECT_EQ(command(0).length, test.length);
        EXPECT_EQ(command(0).data, test.data);
    }
}

TEST_F(Senders, ProgramsAndNoSchemeSendNoChannelAlarmButReadTheScanIntervalAgain)
{
    model->AlarmsAvailable = 1;
    // Neither type 0 nor type 5 has a per-channel record to send.
    for (const int alarmType : {0, 5}) {
        SCOPED_TRACE(alarmType);
        marlotHost.commands.clear();
        replyHost.task = 0;
        model->AlarmType = uint8_t(alarmType);
        copies[0].AlarmChanged = 1;
        model->SendChannelSetup();
        EXPECT_EQ(queuedLetters(), QStringList({"I", "G"}));
    }
}

// With AlarmsAvailable not set in this test, nothing reaches the logger. The levels are copied
// into Channels, stay flagged changed, and the host is told.
TEST_F(Senders, SoftwareAlarmLevelsStayInTheProgram)
{
    copies[1].AlarmChanged = copies[1].HighSet = 1;
    copies[1].HighStart = 1234;
    copies[1].AlarmDelay = Interval;
    model->SendChannelSetup();
    EXPECT_EQ(queuedLetters(), QStringList({"G"}));
    EXPECT_EQ(model->Channels[1].HighStart, 1234);
    EXPECT_TRUE(model->Channels[1].HighSet && model->Channels[1].AlarmChanged);
    EXPECT_DOUBLE_EQ(model->Channels[1].AlarmDelay, Interval);
    EXPECT_TRUE(marlotHost.calls.contains("alarm levels changed"));
}

TEST_F(Senders, AlarmProgramRecordAndItsReadBack)
{
    std::array<AlarmProgramStruct, AlarmProgramCount> programs{};
    AlarmProgramStruct& program = programs[3];
    program.Changed = 1;
    program.SetupTime = Day / 2;
    program.HighAlarm1 = 0x0F00;
    program.LowAlarm1 = 0x0100;
    program.AlarmDelay1 = 3 * Interval;
    program.AlarmPeriod1 = Day / 4;
    program.OffTime = Day / 8;
    program.HighAlarm2 = 0x0E00;
    program.LowAlarm2 = 0x0200;
    program.AlarmDelay2 = 2 * Interval;
    program.AlarmPeriod2 = 15;
    model->LogInt = Interval;

    model->SendAlarmPrograms(programs);

    ASSERT_EQ(queuedLetters(), QStringList({"w", "I", "G"}));
    EXPECT_EQ(command(0).length, 24);
    // The record reads: program 3, setup Day / 2 = 43200 s = 0xA8C0, delay 3 log intervals, period
    // Day / 4 = 21600 = 0x5460, off time Day / 8 = 10800 = 0x2A30. Then come the second levels,
    // delay 2 and the raw period 15.
    EXPECT_EQ(command(0).data, bytes({3, 0xA8, 0xC0, 0x0F, 0x00, 0x01, 0x00, 0x00, 3, 0x54, 0x60, 0x2A, 0x30, 0x0E, 0x00,
                                      0x02, 0x00, 0x00, 2, 0x00, 15}));
    EXPECT_EQ(replyHost.task, TaskWord::SendNewAlarmPrograms);

    marlotHost.commands.clear();
    // The first 'G' reads program 3 back with 'W' and moves on to UpdateAlarmPrograms. The second
    // 'G' ends the task and tells the host.
    runOffline('G', {});
    EXPECT_EQ(queuedLetters(), QStringList({"W", "G"}));
    EXPECT_EQ(command(0).data, bytes({3}));
    EXPECT_EQ(replyHost.task, TaskWord::UpdateAlarmPrograms);
    runOffline('G', {});
    EXPECT_EQ(replyHost.task, TaskWord::None);
    EXPECT_TRUE(marlotHost.calls.contains("alarm programs updated"));
}

// Whole seconds and intervals divided into days mostly multiply back a hair short of themselves: a program read
// from the logger goes back unchanged all the same.
TEST_F(Senders, AProgramReadFromTheLoggerGoesBackAsRead)
{
    // Setup 11 s, period 22 s and off time 29 s, with delays of 5 intervals of 10 s, pass through
    // day fractions and back. The record must still come out byte for byte.
    model->LogInt = 10 / 86400.0;
    const QByteArray record = bytes({3, 0, 11, 0x0F, 0x00, 0x01, 0x00, 0, 5, 0, 22, 0, 29, 0x0E, 0x00, 0x02, 0x00, 0, 5, 0, 15});
    ASSERT_EQ(model->DecodeAlarmDetails(reinterpret_cast<const uint8_t*>(record.data()), 3, int(record.size())),
              CommsResult::Success);
    // Only program 3 is marked changed, so its record alone is sent.
    std::array<AlarmProgramStruct, AlarmProgramCount> programs = model->AlarmPrograms;
    programs[3].Changed = 1;
    model->SendAlarmPrograms(programs);
    EXPECT_EQ(command(0).data, record);
}

// A refresh task replaces no task and a later one, never one of the first contact's (lower) steps.
TEST_F(Senders, RefreshTaskStartsOnlyOverNoTaskOrAHigherOne)
{
    struct Case {
        bool programs;
        int pending;
        int expected;
    };
    // A setup refresh is 7 and a programs refresh is 8. Pending 4 is a first-contact step and is
    // kept. An equal task is kept without queuing 'G', and a higher task is replaced.
    const Case cases[] = {{false, 0, 7}, {false, 4, 4}, {false, 7, 7}, {false, 9, 7}, {false, 10, 7},
                          {true, 0, 8}, {true, 7, 7}, {true, 8, 8}, {true, 9, 8}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << (test.programs ? "programs" : "setup") << " over " << test.pending);
        marlotHost.commands.clear();
        replyHost.task = test.pending;
        if (test.programs)
            model->SendAlarmPrograms({});
        else
            model->SendChannelSetup();
        EXPECT_EQ(replyHost.task, test.expected);
        // 'G' is queued exactly when the task was replaced.
        EXPECT_EQ(queuedLetters().contains("G"), test.expected != test.pending);
    }
}

TEST_F(Senders, ClockRecords)
{
    platform::setClockForTesting([] { return platform::encodeDate(2024, 3, 16) + platform::encodeTime(7, 5, 9); });
    model->SetLoggerClock();
    model->SetLoggerClockAndRefresh();
    platform::setClockForTesting({});

    // Each setter sends the time ('j') and then the date ('l'), eight characters each. The refresh
    // variant also queues 'O' and 'X', and each call flushes once.
    ASSERT_EQ(queuedLetters(), QStringList({"j", "l", "j", "l", "O", "X"}));
    EXPECT_EQ(command(0).length, 11);
    EXPECT_EQ(command(0).data, "07:05:09");
    EXPECT_EQ(command(1).length, 11);
    EXPECT_EQ(command(1).data, "16/03/24");
    EXPECT_EQ(marlotHost.flushes, 2);
}

TEST_F(Senders, FourCoefficientTable)
{
    // E(t) = exp(-1000 / t): the first value is at t = 47.5, the reference at 100.
    model->CoeffA = -10;
    model->CoeffB = 0.01;
    model->CoeffC = 0;
    model->CoeffD = 100;

    model->SendBrenlowTable();

    ASSERT_EQ(queuedLetters(), QStringList({"$", "$", "$", "$", "$", "$", "$", "$", "$"}));
    for (int block = 0; block < 8; ++block) {
        SCOPED_TRACE(block);
        EXPECT_EQ(command(size_t(block)).length, 70);
        // Each block holds 32 words after 'A', 0 and the block number, so value n sits in block n
        // / 32 at offset 3 + 2 * (n % 32). Value 100 is block 3, offset 11, and value 250 is block
        // 7, offset 55.
        EXPECT_EQ(command(size_t(block)).data.left(3), bytes({'A', 0, block}));
    }
    EXPECT_EQ(command(0).data.mid(3, 2), bytes({0, 0})) << "47 is below the first value";
    EXPECT_EQ(command(3).data.mid(11, 2), bytes({0x01, 0x2E})) << "value 100, at 68.2: 302";
    EXPECT_EQ(command(7).data.mid(55, 2), bytes({0x7D, 0x00})) << "value 250, at 100: the full scale";
    EXPECT_EQ(command(7).data.mid(63, 4), bytes({0x7F, 0xFF, 0, 0})) << "the last value is capped; two bytes carry none";
    EXPECT_EQ(command(8).length, 14);
    // The closing 'B' record carries the reference temperature 100 and the start temperature 47.
    EXPECT_EQ(command(8).data, bytes({'B', 0x03, 0xE8, 0x27, 0x10, 0, 0, 0, 100, 0, 47}));
}

TEST_F(Senders, FourCoefficientSearchStopsAtTheReferenceTemperature)
{
    // The curve is 0 everywhere, the reference included: no temperature ever gives a value.
    model->CoeffA = -1000;
    model->CoeffB = 0.001;
    model->CoeffD = 1;
    // The search stops at the reference temperature CoeffD, so it returns 1.
    EXPECT_EQ(model->ComputeBrenlowTable().start, 1);
}

} // namespace
