// The configuration read chain against the simulated logger over a pseudo-terminal: the exact commands a
// first contact sends, the cache it leaves, and the next contact that the cache spares.

#include "../comms/LinkFixture.h"
#include "DecoderFixture.h"
#include "LinkMarlotHost.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/IniFile.h"

#include <QTemporaryDir>

namespace {

// The first good exchange of a contact makes the tables and checks the cache, as the main window does.
class ContactHost : public RecordingHost {
public:
    void exchangeSucceeded() override
    {
        RecordingHost::exchangeSucceeded();
        // Later successes in the same contact return here, so the tables are built and the cache
        // checked only once per contact.
        if (mode == 2)
            return;
        mode = 2;
        model->AllocTables();
        model->CheckCfgCache();
    }
    TMarlot* model = nullptr;
};

// Channel ranges 2, 5, EU on 4, 5, 6, off, 8, 9 and the time channel: range 5 is shared, and the hardware
// limits (channel c takes c+2 to c+4) reach ranges the channels do not use.
void setUpLogger(SimLogger& logger)
{
    logger.channelRanges = {2, 5, 1, 5, 6, 0, 8, 9, SimGuesses::TimeRange};
    logger.setup.channels[2].euHardwareRange = 4;
}

class ConfigChainOverLink : public LinkFixture {
protected:
    void SetUp() override
    {
        LinkFixture::SetUp();
        // The base fixture's own link is dropped; each contact opens its own through contactLink.
        link.reset();
        startContact();
    }

    void TearDown() override
    {
        // The callback that captures this fixture's dispatcher is cleared before the link goes
        // away.
        contactHost.onReply = nullptr;
        contactLink.reset();
        LinkFixture::TearDown();
    }

    // A new contact: a fresh model and link, as after a disconnect.
    void startContact()
    {
        // The old link closes before the new one opens the port.
        contactLink.reset();
        // Reset so that the next first exchange builds tables for the fresh model.
        contactHost.mode = 0;
        model = std::make_unique<TMarlot>();
        contactLink = std::make_unique<TCommsLink>(contactHost);
        shortenDelays(*contactLink);
        ASSERT_TRUE(contactLink->OpenPort());
        marlotHost.link = contactLink.get();
        marlotHost.cfgFolder = marlotHost.dasFolder = folder.path();
        marlotHost.commands.clear();
        model->SetHost(&marlotHost);
        model->SetReplyHost(&replyHost);
        replyHost.chainModel = model.get();
        replyHost.task = 0;
        contactHost.model = model.get();
        dispatcher = std::make_unique<ReplyDispatcher>(*model, replyHost);
        contactHost.onReply = [this](const CommsReply& reply) { return dispatcher->DispatchReply(reply); };
        // The history is emptied so commandsAfterIdentification sees only this contact's frames.
        sim([](LoggerSim& s) { s.clearHistory(); });
    }

    void contact()
    {
        model->RequestStatus();
        // The contact ends once the tables are built and the link thread has stopped.
        ASSERT_TRUE(testing_env::spinUntil([this] { return contactHost.mode == 2 && !contactLink->ThreadRunning(); }))
            << "the contact did not end";
        ASSERT_EQ(contactLink->Status(), CommsResult::Success);
    }

    // The frames the logger saw after the status and identification, each with its data byte ("v5").
    QStringList commandsAfterIdentification()
    {
        QStringList frames;
        sim([&](LoggerSim& s) {
            for (const LoggerSim::Event& event : s.history()) {
                // 'Z' frames are skipped. A one-byte data field is appended in decimal, so 'v'
                // with 5 reads "v5".
                if (event.kind == LoggerSim::Event::Kind::Frame && event.letter != 'Z')
                    frames << QString(QLatin1Char(event.letter)) + (event.data.size() == 1 ? QString::number(uint8_t(event.data[0])) : QString());
            }
        });
        // Every contact opens with 'O' then 'X', which are stripped from the result.
        EXPECT_EQ(frames.mid(0, 2), QStringList({"O", "X"}));
        return frames.mid(2);
    }

    // The cache file is the serial number plus ".cfg", in the temporary folder that every contact
    // of a test shares.
    platform::IniFile cache() const { return platform::IniFile(folder.filePath(QString::fromLatin1(model->SerialNo) + ".cfg")); }

    QTemporaryDir folder;
    ContactHost contactHost;
    std::unique_ptr<TCommsLink> contactLink;
    LinkMarlotHost marlotHost;
    FakeReplyHost replyHost;
    std::unique_ptr<TMarlot> model;
    std::unique_ptr<ReplyDispatcher> dispatcher;
};

// The chain sends 'Y', then 'u' for channels 0 to 7 and 'r' for channels 0 to 8, then 'G'.
const QStringList ChannelQueries = {"Y", "u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7",
                                    "r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "G"};

TEST_F(ConfigChainOverLink, AlarmsInChannelRepliesSkipTheProbe)
{
    sim([](LoggerSim& s) {
        setUpLogger(s.logger());
        s.logger().setup.alarmLayout = 5;
        s.logger().setup.alarmsInChannelReply = true;
    });
    contact();
    // The alarms came inside the channel replies, so no 'W0' probe follows "p2", unlike in the
    // next test.
    EXPECT_EQ(commandsAfterIdentification(),
              ChannelQueries + QStringList({"p2", "G", "v4", "G", "v3", "v7", "v10", "v11", "p0", "p4", "p6", "G"}));
    EXPECT_EQ(replyHost.task, 0);

    const platform::IniFile ini = cache();
    EXPECT_EQ(ini.readString("General", "Name"), langText(972));
    EXPECT_EQ(ini.readInteger("General", "NoChannels"), 9);
    EXPECT_EQ(ini.readInteger("General", "FirstRange"), 2);
    EXPECT_EQ(ini.readInteger("General", "LastRange"), 70);
    // With -1 as the default, a 0 here shows the key was written as 0.
    EXPECT_EQ(ini.readInteger("General", "Chan ADD Checksum", -1), 0) << "the logger reported no checksums";
    EXPECT_EQ(ini.readInteger("General", "AlarmsAvailable"), 1);
    EXPECT_EQ(ini.readInteger("General", "AlarmType"), 2);
    EXPECT_EQ(ini.readInteger("Channel 2", "Range"), 1);
    EXPECT_EQ(ini.readInteger("Channel 2", "EUHWRange"), 4);
    EXPECT_EQ(ini.readString("Channel 2", "EUUnits"), "bar");
    EXPECT_EQ(ini.readString("Channel 3", "Ident"), "Input 4");
    EXPECT_EQ(ini.readInteger("Channel 3", "MinHdwRange"), 5);
    EXPECT_EQ(ini.readInteger("Channel 0", "Alarm HighStart"), 0x0F00);
    EXPECT_FALSE(ini.valueExists("Channel 0", "Alarm HighStop")) << "start levels only";
    EXPECT_EQ(ini.readInteger("Range 7", "Span"), 6000);
    EXPECT_EQ(ini.readString("Range 7", "Units"), "\u00B0C");
    EXPECT_EQ(ini.readInteger("Range 70", "Type"), 70);
    // A range outside every channel's hardware limits is still cached, with MaxVal 0.
    EXPECT_EQ(ini.readInteger("Range 40", "MaxVal", -1), 0) << "a range inside no channel's limits";
}

TEST_F(ConfigChainOverLink, LoggerWithoutHardwareAlarmsIsProbed)
{
    sim([](LoggerSim& s) { setUpLogger(s.logger()); });
    contact();
    EXPECT_EQ(commandsAfterIdentification(),
              ChannelQueries + QStringList({"p2", "G", "W0", "G", "v4", "G", "v3", "v7", "v10", "v11", "p0", "p4", "p6", "G"}));
    EXPECT_EQ(replyHost.dasLoads, 1);
    EXPECT_FALSE(model->AlarmsAvailable);
    EXPECT_EQ(cache().readInteger("General", "AlarmsAvailable", -1), 0);
    // AlarmType is not written when alarms are unavailable.
    EXPECT_FALSE(cache().valueExists("General", "AlarmType"));
}

TEST_F(ConfigChainOverLink, ReportedChecksumsSpareTheNextContact)
{
    sim([](LoggerSim& s) {
        setUpLogger(s.logger());
        s.logger().setup.alarmLayout = 9; // high start and stop, low stop and start
        for (SimChannelSetup& channel : s.logger().setup.channels)
            channel.alarm = QByteArray("\x0F\x00\x0E\x00\x01\x10\x01\x00", 8);
        s.logger().reportsChecksums = true;
    });
    contact();
    EXPECT_GT(commandsAfterIdentification().size(), ChannelQueries.size());
    // A nonzero sum shows the reported checksums were cached.
    EXPECT_NE(cache().readInteger("General", "Range ADD Checksum") + cache().readInteger("General", "Range XOR Checksum"), 0);

    // The new contact gets a fresh model but the same folder, so the cache from the first contact
    // stays.
    startContact();
    contact();
    // The checksums match the cache, so only 'Y' is sent and the configuration, alarms included,
    // comes from the cache.
    EXPECT_EQ(commandsAfterIdentification(), QStringList({"Y"}));
    EXPECT_EQ(marlotHost.panels[0], langText(910) + " - Match");
    EXPECT_EQ(model->Channels[2].EUHWRange, 4);
    EXPECT_EQ(model->AlarmType, 1);
    EXPECT_EQ(model->Channels[0].HighStart, 0x0F00);
}

} // namespace
