// Replies of the simulated logger, over a pseudo-terminal and the real link, reach the model through the
// dispatcher. The simulator lays out its replies with its own encoders, so this checks the decoders against
// an independent reading of the protocol.

#include "../comms/LinkFixture.h"
#include "DecoderFixture.h"
#include "platform/DayTime.h"

namespace {

using namespace CommsResult;

// The model queues its follow-up commands on the link under test.
class LinkMarlotHost : public FakeMarlotHost {
public:
    void bufferCommand(int length, char letter, const uint8_t* data) override
    {
        FakeMarlotHost::bufferCommand(length, letter, data);
        if (link)
            link->BufferCommand(length, letter, data);
    }
    TCommsLink* link = nullptr;
};

class RepliesOverLink : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        model = std::make_unique<TMarlot>();
        marlotHost.link = link.get();
        model->SetHost(&marlotHost);
        model->SetReplyHost(&replyHost);
        dispatcher = std::make_unique<ReplyDispatcher>(*model, replyHost);
        host.onReply = [this](const CommsReply& reply) { return dispatcher->DispatchReply(reply); };
    }

    void TearDown() override
    {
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
    EXPECT_EQ(model->FastDigits, 3);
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
    EXPECT_EQ(model->TotalMemory, 32000);
    EXPECT_TRUE(replyHost.messages.isEmpty() && marlotHost.messages.isEmpty());
}

TEST_F(RepliesOverLink, LiveReadingsReachTheChannelsInUse)
{
    exchange({'X'});
    model->AllocTables();
    for (int channel = 0; channel < 8; ++channel)
        model->Channels[channel].Range = uint8_t(2 + channel);
    exchange({'H'});
    ASSERT_EQ(link->Status(), Success);
    for (int channel = 0; channel < 8; ++channel) {
        SCOPED_TRACE(channel);
        const int reading = model->Channels[channel].MeterValue;
        EXPECT_GE(reading, 2000 + 100 * channel);
        EXPECT_LT(reading, 2000 + 100 * channel + 60);
    }
    EXPECT_EQ(model->Channels[8].MeterValue, 0);
}

} // namespace
