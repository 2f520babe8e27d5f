// The configuration read chain step by step: what each step queues, the task it leaves, and where a matching
// cache ends it before it starts.

#include "DecoderFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TaskWord.h"
#include "platform/IniFile.h"

#include <QTemporaryDir>

namespace {

// Both the configuration and the software-alarm folders point at one temporary directory, and the
// reply host forwards task steps and alarm-file loads to this model, so a dispatched reply runs
// the model's real next step.
class ConfigChain : public DecoderTest {
protected:
    ConfigChain()
    {
        marlotHost.cfgFolder = folder.path();
        marlotHost.dasFolder = folder.path();
        replyHost.chainModel = model.get();
        // The serial number names the cache file the chain writes, K11852-0257.cfg.
        std::strcpy(model->SerialNo, "K11852-0257");
        model->Firmware = 2.1f;
    }

    // Four channels: two share range 5, one uses an engineering-unit range on range 3, one is off. Hardware
    // limits cover ranges 3 to 7 and 9; range 8 lies inside none.
    void makeLogger()
    {
        makeChannels(4);
        // Channel 2's range 1 marks it as the engineering-unit channel; channel 3's range 0 leaves
        // it off.
        const int ranges[] = {5, 5, 1, 0};
        const int limits[][2] = {{4, 6}, {5, 7}, {3, 3}, {9, 9}};
        for (int channel = 0; channel < 4; ++channel) {
            channelmodel& c = model->Channels[channel];
            c.Range = uint8_t(ranges[channel]);
            // Logging follows the range, so only channels 0 to 2 are logged.
            c.Log = c.Range != 0;
            c.MinHdwRange = uint8_t(limits[channel][0]);
            c.MaxHdwRange = uint8_t(limits[channel][1]);
        }
        model->Channels[0].EUAllowed = model->Channels[2].EUAllowed = 1;
        model->Channels[2].UsingEU = 1;
        model->Channels[2].EUHWRange = 3;
        model->FirstRange = 3;
        model->LastRange = 9;
        // Only three channels are in use, so the first contact queues 'u' for channels 0 to 2,
        // while 'r' goes to all four.
        model->UsedChans = 3;
    }

    // Runs the step of the task word as the real memory reply would, and returns what it queued.
    QStringList step()
    {
        // Cleared first so queued() shows only what this step added.
        marlotHost.commands.clear();
        // The 'G' reply goes through the dispatcher, which runs the model's step for the current
        // task word through the reply host.
        dispatch('G', "0000100,0031900");
        return queued();
    }

    // The letters queued, each with its data byte when it has one ("v5").
    QStringList queued() const
    {
        QStringList result;
        for (const QueuedCommand& command : marlotHost.commands)
            result << QString(QLatin1Char(command.letter)) + (command.data.size() == 1 ? QString::number(uint8_t(command.data[0])) : QString());
        return result;
    }

    // The next contact with the same logger: a fresh model that reports these checksums, its cache checked.
    std::unique_ptr<TMarlot> nextContact(int usedChans, uint8_t reportedAdd, uint8_t reportedXor)
    {
        auto next = std::make_unique<TMarlot>();
        next->SetHost(&marlotHost);
        next->SetReplyHost(&replyHost);
        // Same serial number and firmware, so the fresh model reads the cache file the first model
        // saved.
        std::strcpy(next->SerialNo, model->SerialNo);
        next->Firmware = model->Firmware;
        next->NoChannels = 4;
        next->UsedChans = uint8_t(usedChans);
        // Tables are allocated before the checksums are set and the cache is checked, so there are
        // channels to fill from it.
        next->AllocTables();
        next->CfgAddChecksum = reportedAdd;
        next->CfgXorChecksum = reportedXor;
        // Records and task word are reset so the expectations see only what CheckCfgCache does.
        marlotHost.commands.clear();
        marlotHost.calls.clear();
        replyHost.task = 0;
        next->CheckCfgCache();
        return next;
    }

    // Deleted with the fixture, taking the cache and alarm files with it.
    QTemporaryDir folder;
};

TEST_F(ConfigChain, FirstContactWithoutCacheQueriesTheChannels)
{
    // With no cache file saved, CheckCfgCache has nothing to compare and starts the full query
    // chain.
    makeLogger();
    model->Channels[3].Ident = "kept";
    model->Channels[1].MeterGroup = 4;
    model->CheckCfgCache();
    EXPECT_EQ(queued(), QStringList({"Y", "u0", "u1", "u2", "r0", "r1", "r2", "r3", "G"}));
    EXPECT_EQ(replyHost.task, TaskWord::GetBasicChannelInfo);
    EXPECT_FALSE(model->FirmwareMatch);
    // Channels get the default name langText(903) plus their number counted from 1, so channel 0
    // becomes "… 1".
    EXPECT_EQ(model->Channels[0].Ident, langText(903) + " 1");
    EXPECT_EQ(model->Channels[2].Ident, langText(903) + " 3");
    EXPECT_EQ(model->Channels[1].MeterGroup, 0);
    EXPECT_EQ(model->Channels[3].Ident, "kept") << "the last channel keeps its name";
}

TEST_F(ConfigChain, StepsOfALoggerWithoutHardwareAlarms)
{
    makeLogger();
    // Starts at the step that follows the channel replies.
    replyHost.task = TaskWord::GetBasicChannelInfo;

    // "p2" is for channel 2, the engineering-unit channel.
    EXPECT_EQ(step(), QStringList({"v5", "p2", "G"})) << "range 5 is asked once for both channels";
    EXPECT_EQ(replyHost.task, TaskWord::GetBasicRangeInfo);

    EXPECT_EQ(step(), QStringList({"W0", "G"})) << "alarms unknown: the probe";
    EXPECT_EQ(replyHost.task, TaskWord::TryGettingAlarmInfo);
    // The probe's 'E' reply makes the reply host load the software-alarm file, counted once in
    // dasLoads.
    EXPECT_EQ(dispatch('E', {}), CommsResult::Success) << "'E' to the probe means software alarms";
    EXPECT_EQ(replyHost.dasLoads, 1);

    EXPECT_EQ(step(), QStringList({"v3", "G"})) << "the engineering-unit range's own range";
    EXPECT_EQ(replyHost.task, TaskWord::GetBasicEUHWRangesInfo);

    // Hardware limits cover ranges 3 to 7 and 9; ranges 3 and 5 are already read, leaving 4, 6, 7
    // and 9, and range 8 is skipped because no channel's limits include it. "p0" and "p2" are for
    // channels 0 and 2, the two that allow engineering units.
    EXPECT_EQ(step(), QStringList({"v4", "v6", "v7", "v9", "p0", "p2", "G"}));
    EXPECT_EQ(replyHost.task, TaskWord::GetRestOfRangeInfo);
    EXPECT_TRUE(marlotHost.calls.contains("channel commands 0"));

    EXPECT_EQ(step(), QStringList());
    EXPECT_EQ(replyHost.task, TaskWord::None);
    // The first entry is "channel commands 0" from the step before.
    EXPECT_EQ(marlotHost.calls.mid(1), QStringList({"channels known", "name logger"}));
    EXPECT_TRUE(QFile::exists(folder.filePath("K11852-0257.cfg")));
}

TEST_F(ConfigChain, KnownAlarmsSkipTheProbe)
{
    makeLogger();
    // Alarms already known with type 2, and channel 1's alarms already read.
    model->AlarmsAvailable = 1;
    model->AlarmType = 2;
    model->Channels[1].AlarmRead = 1;

    replyHost.task = TaskWord::GetBasicRangeInfo;
    EXPECT_EQ(step(), QStringList({"v3", "G"})) << "alarms from the channel replies: straight to the ranges";

    replyHost.task = TaskWord::TryGettingAlarmInfo;
    // Channel 0 and 2 are logged and unread; channel 1 is read and channel 3 is not logged.
    EXPECT_EQ(step(), QStringList({"W0", "W2", "G"})) << "logged channels not yet read, the last one aside";
    EXPECT_EQ(replyHost.task, TaskWord::GetRestOfAlarmInfo);

    // With type 5 the step asks for alarm programs instead of channels, and only program 4 is
    // unread.
    model->AlarmType = 5;
    AlarmProgramStruct read;
    read.Read = 1;
    model->AlarmPrograms.fill(read);
    model->AlarmPrograms[4].Read = 0;
    replyHost.task = TaskWord::TryGettingAlarmInfo;
    EXPECT_EQ(step(), QStringList({"W4", "G"})) << "alarm programs not yet read";
}

TEST_F(ConfigChain, MatchingCacheEndsTheChainBeforeItStarts)
{
    makeLogger();
    model->CfgAddChecksum = 1; // the logger reports checksums
    // Writes K11852-0257.cfg in the temporary folder from this model.
    ASSERT_TRUE(model->SaveCfgCache());
    const TMarlot::CfgChecksums sums = model->ComputeCfgChecksums();

    // The fresh model reports the checksums the saved configuration computes to, so the cache
    // matches.
    const auto contact = nextContact(3, sums.rangeAdd, sums.rangeXor);

    EXPECT_EQ(queued(), QStringList({"Y"}));
    EXPECT_EQ(replyHost.task, TaskWord::None);
    EXPECT_EQ(marlotHost.panels[0], langText(910) + " - Match");
    // The matching cache fills the model without the query chain, so only the channel notices run.
    EXPECT_EQ(marlotHost.calls, QStringList({"channels known", "channel commands 0"}));
    EXPECT_EQ(contact->Channels[2].EUHWRange, 3);
    EXPECT_EQ(contact->Channels[1].Range, 5);
    EXPECT_TRUE(contact->Ranges[5].Read);
}

TEST_F(ConfigChain, CacheThatDiffersOrFailsLeadsToTheQueries)
{
    makeLogger();
    model->Name = "Boiler room";
    model->Channels[0].Ident = "Flow";
    model->CfgAddChecksum = 1;
    ASSERT_TRUE(model->SaveCfgCache());
    const TMarlot::CfgChecksums sums = model->ComputeCfgChecksums();
    // One added to the additive checksum is enough to send the fresh model into the queries.
    const auto changed = nextContact(1, uint8_t(sums.rangeAdd + 1), sums.rangeXor);
    // With one channel in use only "u0" is queued; 'r' still covers all four channels.
    EXPECT_EQ(queued(), QStringList({"Y", "u0", "r0", "r1", "r2", "r3", "G"}));
    EXPECT_EQ(replyHost.task, TaskWord::GetBasicChannelInfo);
    EXPECT_EQ(changed->Name, "Boiler room");
    EXPECT_EQ(changed->Channels[0].Ident, "Flow") << "the names come from the cache";

    // Deleting one range's span from the file leaves a cache that cannot be loaded in full.
    platform::IniFile(folder.filePath("K11852-0257.cfg")).deleteKey("Range 4", "Span");
    nextContact(1, sums.rangeAdd, sums.rangeXor);
    EXPECT_EQ(queued(), QStringList({"Y", "u0", "r0", "r1", "r2", "r3"})) << "an incomplete cache: queries, no task";
    EXPECT_EQ(replyHost.task, TaskWord::None);
}

// Offline, the queued commands run at once, so a channel setup's refresh runs to its end without a logger.
class OfflineMarlotHost : public FakeMarlotHost {
public:
    // Records the command as the base host does, then has the processor carry it out at once, so
    // commands the processor queues in turn also come back here and run before this call returns.
    void bufferCommand(int length, char letter, const uint8_t* data) override
    {
        FakeMarlotHost::bufferCommand(length, letter, data);
        processor->ProcessOfflineCommand(letter, data, length - 3);
    }
    // Must be set before the model queues anything, since bufferCommand uses it unchecked.
    OfflineProcessor* processor = nullptr;
};

TEST_F(ConfigChain, OfflineChannelSetupRefreshesWithoutALogger)
{
    OfflineMarlotHost offlineHost;
    offlineHost.processor = offline.get();
    // Only the model is moved to the offline host; the fixture's processor still works on the same
    // model.
    model->SetHost(&offlineHost);
    replyHost.mode = 1;
    makeChannels(3);
    // The working copies hold MaxChannels entries; only channel 1 is marked changed, with range 7.
    auto copies = std::make_unique<channelmodel[]>(MaxChannels);
    copies[1].Changed = copies[1].Log = 1;
    copies[1].Range = 7;
    model->WorkingCopy = copies.get();

    model->SendChannelSetup();

    EXPECT_EQ(model->Channels[1].Range, 7);
    EXPECT_EQ(replyHost.task, TaskWord::None);
    EXPECT_EQ(offlineHost.calls, QStringList({"channel info updated"}));
    ASSERT_EQ(offlineHost.commands.size(), 4u);
    // The third of the four commands is 'c' for channel 1.
    EXPECT_EQ(offlineHost.commands[2].letter, 'c');
    EXPECT_EQ(offlineHost.commands[2].data, bytes({1}));

    // A 'G' run while the task word is NewSetupOpened clears SetupModified.
    model->SetupModified = 1;
    replyHost.task = TaskWord::NewSetupOpened;
    runOffline('G', {});
    EXPECT_EQ(model->SetupModified, 0);
}

} // namespace
