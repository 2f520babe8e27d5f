// Replies of the simulated logger, over a pseudo-terminal and the real link, reach the model through the
// dispatcher. The simulator lays out its replies with its own encoders, so this checks the decoders against
// an independent reading of the protocol.

#include "../comms/LinkFixture.h"
#include "DecoderFixture.h"
#include "LinkMarlotHost.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/DayTime.h"

namespace {

using namespace CommsResult;

class RepliesOverLink : public LinkFixture {
protected:
    void SetUp() override
    {
        // The link exists only after the base SetUp, and the model host needs it to pass commands
        // on.
        LinkFixture::SetUp();
        model = std::make_unique<TMarlot>();
        marlotHost.link = link.get();
        model->SetHost(&marlotHost);
        model->SetReplyHost(&replyHost);
        dispatcher = std::make_unique<ReplyDispatcher>(*model, replyHost);
        // Replies read off the link go straight to the dispatcher, as they would from the comms
        // thread.
        host.onReply = [this](const CommsReply& reply) { return dispatcher->DispatchReply(reply); };
    }

    void TearDown() override
    {
        // Cleared before the link shuts down so no late reply reaches a dispatcher that is about
        // to be destroyed.
        host.onReply = nullptr;
        LinkFixture::TearDown();
    }

    LinkMarlotHost marlotHost;
    FakeReplyHost replyHost;
    std::unique_ptr<TMarlot> model;
    std::unique_ptr<ReplyDispatcher> dispatcher;
};

TEST_F(RepliesOverLink, FirstContactFillsTheModel)
{
    sim([](LoggerSim& s) {
        SimLogger& logger = s.logger();
        logger.startTime = "07:30:00";
        logger.logInterval = "00:00:01.250";
        logger.scanInterval = "00:00:15";
    });
    exchange({'O', 'X'});
    ASSERT_EQ(link->Status(), Success);
    EXPECT_EQ(model->LogStatus.load(), '1');
    EXPECT_EQ(model->MemoryInUse, 32000);
    EXPECT_DOUBLE_EQ(model->StartTime, platform::encodeTime(7, 30, 0));
    EXPECT_DOUBLE_EQ(model->StartDate, platform::encodeDate(2024, 3, 16));
    // Three digits after the point in the log interval give FastDigits 3.
    EXPECT_EQ(model->FastDigits, 3);
    // Intervals are day fractions, so multiplying by 86400 gives seconds: "00:00:01.250" reads as
    // 1.25.
    EXPECT_NEAR(model->LogInt * 86400.0, 1.25, 1e-9);
    EXPECT_NEAR(model->ScanInt * 86400.0, 15.0, 1e-9);
    EXPECT_FLOAT_EQ(model->BatVolts, 6.2f);
    EXPECT_FLOAT_EQ(model->ExtSupp, 12.5f);
    EXPECT_STREQ(model->SerialNo, "K11852-0257");
    EXPECT_FLOAT_EQ(model->Firmware, 2.0f);
    EXPECT_EQ(model->NoChannels, 9);
    EXPECT_EQ(model->UsedChans, 8);
    EXPECT_EQ(model->RunCount, 1);
    EXPECT_TRUE(model->ExtendedIdent);
    EXPECT_EQ(model->TotalMemory, 128000);
    EXPECT_TRUE(replyHost.messages.isEmpty() && marlotHost.messages.isEmpty());
}

TEST_F(RepliesOverLink, LiveReadingsReachTheChannelsInUse)
{
    // 'X' gives the channel count first, so the tables can be allocated before the readings
    // arrive.
    exchange({'X'});
    model->AllocTables();
    for (int channel = 0; channel < 8; ++channel)
        model->Channels[channel].Range = uint8_t(2 + channel);
    exchange({'H'});
    ASSERT_EQ(link->Status(), Success);
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        const int reading = model->Channels[channel].MeterValue;
        // The simulator's reading for channel n lies from 2000 + 100n up to 59 above it.
        EXPECT_GE(reading, 2000 + 100 * channel);
        EXPECT_LT(reading, 2000 + 100 * channel + 60);
    }
    // The ninth channel is not in use, so its reading is never set.
    EXPECT_EQ(model->Channels[8].MeterValue, 0);
}

std::vector<char> framesSent(const LoggerSim& sim)
{
    std::vector<char> letters;
    // Only frames the logger received count, in the order sent.
    for (const LoggerSim::Event& event : sim.history()) {
        if (event.kind == LoggerSim::Event::Kind::Frame)
            letters.push_back(event.letter);
    }
    return letters;
}

TEST_F(RepliesOverLink, MemorySizeDiscoveryOfAResetLogger)
{
    sim([](LoggerSim& s) {
        SimLogger& logger = s.logger();
        logger.logStatus = '0';
        logger.runs.clear();
    });
    exchange({'O', 'X'});
    ASSERT_EQ(link->Status(), Success);
    EXPECT_EQ(model->TotalMemory, 128000);
    EXPECT_EQ(model->MemoryInUse, 32000);
    EXPECT_FALSE(model->FindingMemorySize);
    sim([](LoggerSim& s) {
        // The reset logger's reply leads to the discovery frames 'a', 'G' and 'a' between the two
        // contacts.
        EXPECT_EQ(framesSent(s), (std::vector<char>{'O', 'X', 'a', 'G', 'a', 'O', 'X'}));
        EXPECT_EQ(s.history()[3].data.mid(4, 4), "9999");
        // The memory size in use, 32K, is restored after the discovery.
        EXPECT_EQ(s.logger().memoryK, 32) << "the size in use is put back";
    });
}

TEST_F(RepliesOverLink, ChannelRangeAndAlarmReadsReachTheModel)
{
    sim([](LoggerSim& s) { s.logger().setup.alarmLayout = 5; }); // high and low start levels
    exchange({'X'});
    model->AllocTables();
    // Reads for channel 2 and range 5, then 'u' for channel 3.
    queue('r', bytes({2}));
    queue('v', bytes({5}));
    queue('c', bytes({2}));
    queue('W', bytes({2}));
    queue('p', bytes({2}));
    queue('u', bytes({3}));
    finishExchange();
    ASSERT_EQ(link->Status(), Success);

    const channelmodel& channel = model->Channels[2];
    EXPECT_TRUE(channel.EUAllowed);
    EXPECT_EQ(channel.MinHdwRange, 4);
    EXPECT_EQ(channel.MaxHdwRange, 6);
    EXPECT_EQ(model->FirstRange, 4);
    EXPECT_EQ(model->LastRange, 6);

    const RangeInfoStruct& range = model->Ranges[5];
    EXPECT_TRUE(range.Read);
    EXPECT_EQ(range.Type, 34);
    EXPECT_EQ(range.Decimal, 1);
    EXPECT_EQ(range.Span, 4000);
    EXPECT_EQ(range.Min, -200);
    EXPECT_EQ(range.MaxVal, 4000);
    EXPECT_STREQ(range.Units, "\xB0" "C");

    // The channel's reply sets range 4, which also counts as read.
    EXPECT_EQ(channel.Range, 4);
    EXPECT_TRUE(channel.Log);
    EXPECT_TRUE(model->Ranges[4].Read);
    EXPECT_EQ(channel.Ident, "Input 3");

    EXPECT_TRUE(model->AlarmsAvailable);
    EXPECT_EQ(model->AlarmType, 2);
    EXPECT_EQ(channel.HighStart, 0x0F00);
    EXPECT_EQ(channel.LowStart, 0x0100);
    EXPECT_TRUE(channel.HighSet && channel.LowSet);

    EXPECT_TRUE(channel.EURead);
    EXPECT_EQ(channel.EUType, 10);
    EXPECT_EQ(channel.EUDecimal, 2);
    EXPECT_EQ(channel.EUSpan, 5000);
    EXPECT_STREQ(channel.EUUnits, "bar");

    EXPECT_EQ(model->Channels[3].Range, 5) << "the fourth channel in use";
    EXPECT_EQ(model->Channels[3].Ident, "Input 4");
}

TEST_F(RepliesOverLink, RefusedSettingEndsTheExchange)
{
    // Queued ahead of 'A', which is never sent once the logger refuses the setting.
    queue('s', bytes({2, 9})); // channel 2 does not take range 9
    queue('A');
    finishExchange();
    EXPECT_EQ(link->Status(), Refused);
    // A refusal clears the settings-sent flag and shows the message langText(81).
    EXPECT_FALSE(replyHost.settingsSent);
    EXPECT_EQ(host.replyLetters(), std::vector<char>{'s'});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, langText(81));
}

TEST_F(RepliesOverLink, SettingsSentAreReadBack)
{
    // A status record with memory mode and trigger bytes, followed by settings the logger then
    // reports back.
    queue('a', text("0121004010") + bytes({'1', '1'}));
    queue('k', text("07:15:00"));
    queue('m', text("01/04/24"));
    queue('n', text("00:00:02.5"));
    queue('i', text("00:00:01"));
    queue('y', text("Line 4"));
    queue('O');
    queue('Y');
    finishExchange();
    ASSERT_EQ(link->Status(), Success);
    EXPECT_EQ(model->MemMode, '1');
    EXPECT_EQ(model->ExtTrig, '2');
    EXPECT_EQ(model->LogMode, '1');
    EXPECT_EQ(model->MemoryInUse, 40000);
    EXPECT_EQ(model->SensorOn, 10);
    EXPECT_FALSE(model->ButtonsEnabled);
    EXPECT_DOUBLE_EQ(model->StartTime, platform::encodeTime(7, 15, 0));
    EXPECT_DOUBLE_EQ(model->StartDate, platform::encodeDate(2024, 4, 1));
    // One digit after the point in "00:00:02.5" gives FastDigits 1.
    EXPECT_EQ(model->FastDigits, 1);
    EXPECT_NEAR(model->LogInt * 86400.0, 2.5, 1e-9);
    EXPECT_NEAR(model->ScanInt * 86400.0, 1.0, 1e-9);
    EXPECT_STREQ(model->RunText, "Line 4");
}

} // namespace
