// The Pseudo-Marlot: queued commands run against the model without a logger.

#include "DecoderFixture.h"
#include "platform/DayTime.h"

namespace {

using namespace CommsResult;

class OfflineTest : public DecoderTest {
protected:
    // Every test here runs with connection mode 1, as the offline processor is used.
    OfflineTest() { replyHost.mode = 1; }
};

} // namespace

TEST_F(OfflineTest, SetCommandsGoThroughTheDecoderOfTheirReply)
{
    struct Case {
        char letter;
        std::string data;
        // A pointer to the model field each command fills, read back through (*model).*c.field.
        double TMarlot::*field;
        double expected;
    };
    const Case cases[] = {
        {'j', "12:34:56", &TMarlot::RealTime, platform::encodeTime(12, 34, 56)},
        {'k', "08:00:00", &TMarlot::StartTime, platform::encodeTime(8, 0, 0)},
        {'l', "15/03/24", &TMarlot::RealDate, platform::encodeDate(2024, 3, 15)},
        {'m', "01/01/91", &TMarlot::StartDate, platform::encodeDate(1991, 1, 1)},
        {'i', "00:00:30", &TMarlot::ScanInt, platform::encodeTime(0, 0, 30)},
        {'n', "00:10:00.5", &TMarlot::LogInt, platform::encodeTime(0, 10, 0, 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        model->SetupModified = 0;
        // Each command must update the info display once more.
        const int updates = replyHost.infoUpdates;
        EXPECT_EQ(runOffline(c.letter, text(c.data)), Success);
        EXPECT_NEAR((*model).*c.field, c.expected, 1e-12);
        EXPECT_TRUE(model->SetupModified);
        EXPECT_EQ(replyHost.infoUpdates, updates + 1);
    }
    // Set commands change the model directly and queue nothing for a logger.
    EXPECT_TRUE(marlotHost.commands.empty());
}

TEST_F(OfflineTest, StatusRecordSetsTheMemorySizeButNotTheLogStatus)
{
    model->LogStatus = '4';
    EXPECT_EQ(runOffline('a', text("0110003210\x01" "1")), Success);
    EXPECT_EQ(model->MemoryInUse, 32000);
    EXPECT_EQ(model->MemoryFree, 32000);
    // The status record changes the log status on a logger, but offline the '4' set above is kept.
    EXPECT_EQ(model->LogStatus.load(), '4');
    EXPECT_EQ(model->MemMode, '1');
    EXPECT_EQ(model->ExtTrig, '1');
    EXPECT_EQ(model->SensorOn, 10);
    EXPECT_FALSE(model->ButtonsEnabled);
    EXPECT_TRUE(model->SetupModified);

    // A model left reset with no memory size must not start a discovery that only a logger can finish.
    model->LogStatus = '0';
    model->TotalMemory = 0;
    // No commands queued and FindingMemorySize still false afterwards.
    runOffline('a', text("0000003205\x01" "0"));
    EXPECT_TRUE(marlotHost.commands.empty());
    EXPECT_FALSE(model->FindingMemorySize);
}

TEST_F(OfflineTest, ChannelRangeEngineeringUnitsAndAlarmsAreApplied)
{
    model->NoChannels = 4;
    model->AllocTables();
    // Sets channel 2 to range 1, which turns on engineering units for it.
    runOffline('s', QByteArray("\x02\x01", 2));
    EXPECT_EQ(model->Channels[2].Range, 1);
    EXPECT_TRUE(model->Channels[2].UsingEU);

    QByteArray euRange("\x01\x05\x0a\x02\x03\xe8\x00\x00\x0f\xa0" "bar   ", 16);
    runOffline('q', euRange);
    EXPECT_EQ(model->Channels[1].EUHWRange, 5);
    EXPECT_EQ(model->Channels[1].EUSpan, 1000);
    EXPECT_STREQ(model->Channels[1].EUUnits, "bar");

    // A 'w' reply gives alarm type 2 and channel 3's high and low start levels.
    runOffline('w', QByteArray("\x03\x01\x00\x00\x20", 5));
    EXPECT_EQ(model->AlarmType, 2);
    EXPECT_EQ(model->Channels[3].HighStart, 0x0100);
    EXPECT_EQ(model->Channels[3].LowStart, 0x0020);
}

TEST_F(OfflineTest, ChainCommandsRunTheTaskStepAndAlarmProbeLoadsSoftwareAlarms)
{
    for (const char letter : {'A', 'B', 'D', 'F', 'G'})
        runOffline(letter, QByteArray());
    // Each of the five chain letters runs one task step through the reply host.
    EXPECT_EQ(replyHost.taskSteps, 5);
    EXPECT_FALSE(model->SetupModified);

    // With task word 0 the probe loads nothing; with task word 3 and no hardware alarms it loads
    // the file once; once AlarmsAvailable is set it loads nothing more.
    runOffline('W', QByteArray(1, '\0'));
    EXPECT_EQ(replyHost.dasLoads, 0);
    replyHost.task = 3;
    runOffline('W', QByteArray(1, '\0'));
    EXPECT_EQ(replyHost.dasLoads, 1);
    model->AlarmsAvailable = 1;
    runOffline('W', QByteArray(1, '\0'));
    EXPECT_EQ(replyHost.dasLoads, 1);
}

TEST_F(OfflineTest, CommandsOnlyALoggerCanAnswer)
{
    for (const char letter : {'H', 'I', 'O', 'V', 'X', 'c', 'p'})
        EXPECT_EQ(runOffline(letter, QByteArray(1, '\x01')), Success);
    EXPECT_TRUE(replyHost.messages.isEmpty());
    EXPECT_FALSE(model->SetupModified);

    // An unknown letter still returns Success but shows a message with flags 0x10.
    EXPECT_EQ(runOffline('Z', QByteArray()), Success);
    EXPECT_EQ(replyHost.messages, QStringList{"An inappropriate command has been sent to the Pseudo-Marlot ('Z')"});
    EXPECT_EQ(replyHost.messageFlags.back(), 0x10);
    // All eight commands, the seven silent ones and 'Z', update the info display once each.
    EXPECT_EQ(replyHost.infoUpdates, 8);
}

TEST_F(OfflineTest, EachCommandIsTracedWhileTheDebugWindowIsShown)
{
    runOffline('j', text("12:00:00"));
    // Nothing is traced while the debug window is hidden.
    EXPECT_TRUE(replyHost.traces.isEmpty());

    replyHost.traceShown = true;
    runOffline('s', QByteArray("\x02\x05", 2));
    replyHost.task = 6;
    runOffline('G', QByteArray());
    replyHost.task = 8;
    runOffline('G', QByteArray());
    // For 'G' the trace adds the name of the current task; task word 6 prints its name and 8
    // prints "Unknown task".
    EXPECT_EQ(replyHost.traces,
              (QStringList{"Processing offline command:\t(** 0x05) s 0x02 0x05 \t(4 cmd bytes, 2 data bytes)",
                           "Processing offline command:\t(** 0x03) G \t(4 cmd bytes, 0 data bytes)\tTASK_GET_REST_OF_RANGE_INFO",
                           "Processing offline command:\t(** 0x03) G \t(4 cmd bytes, 0 data bytes)\tUnknown task"}));
}
