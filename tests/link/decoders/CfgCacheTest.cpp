// The configuration cache: its checksums, a save and offline load round trip, and the damaged and odd files
// an exchanged cache can be.

#include "DecoderFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/LoggerFileName.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

class CfgCache : public DecoderTest {
protected:
    // Serial "K1-77" and firmware 2.1 are what the cache is saved under, and WhenTheCacheMatches
    // compares a later model's firmware with this 2.1.
    CfgCache()
    {
        // The temporary folder is deleted with the fixture, so no cache outlives its test.
        marlotHost.cfgFolder = folder.path();
        std::strcpy(model->SerialNo, "K1-77");
        model->Firmware = 2.1f;
    }

    // Two channels: an input on range 2 that allows an engineering-unit range, and the time channel.
    void makeTwoChannels(TMarlot& m)
    {
        m.NoChannels = 2;
        m.AllocTables();
        channelmodel& input = m.Channels[0];
        input.Range = 2;
        input.EUAllowed = 1;
        input.EUHWRange = 2;
        input.EUType = 1;
        input.EUDecimal = 1;
        input.EUSpan = 0x0102;
        input.EUMin = -1;
        input.EUMaxVal = 0x0304;
        std::strcpy(input.EUUnits, "ab");
        input.LowStart = 0x0100;
        input.LowStop = 0x0110;
        input.HighStart = 0x0F00;
        input.HighStop = 0x0EF0;
        // The time channel points at range 70, typed as elapsed time; only range 2 lies in the
        // saved range span.
        m.Channels[1].Range = 70;
        m.Ranges[70].Type = RangeTypeElapsedTime;
        // The units are split into two literals so that the hex escape ends before the 'C'; the
        // round trip expects Min 0x0010, MaxVal 0x0FA0 and these units back.
        m.Ranges[2] = RangeInfoStruct{34, 1, 0x1000, 0x0010, 0x0FA0, "\xB0" "C", 1};
        // A span of one range: range 2 alone is saved, loaded and summed.
        m.FirstRange = m.LastRange = 2;
    }

    // The cache file sits in the fixture's temporary folder and is named after the serial given in
    // the constructor, so every test here reads and writes K1-77.cfg unless it changes the serial.
    QString cfgPath() const { return folder.filePath("K1-77.cfg"); }

    // Stands for a model that knows only the serial and the hosts, as before an offline load or a
    // new contact; firmware and checksums stay at their defaults until a test sets them.
    std::unique_ptr<TMarlot> freshModel()
    {
        auto fresh = std::make_unique<TMarlot>();
        fresh->SetHost(&marlotHost);
        fresh->SetReplyHost(&replyHost);
        std::strcpy(fresh->SerialNo, model->SerialNo);
        return fresh;
    }

    QTemporaryDir folder;
};

// Sums and exclusive ors worked out by hand over the bytes of the two channels, their engineering-unit range,
// range 2 and the input's alarm levels.
TEST_F(CfgCache, ChecksumsOfTheTwoChannelFixture)
{
    struct Case {
        const char* name;
        bool alarms;
        uint8_t alarmType;
        TMarlot::CfgChecksums expected;
        int debugLines;
        // Indexes into the host's debug lines where the channel pair and the range pair are
        // reported as matching or not.
        int channelPairLine, rangePairLine; // the two final lines
    };
    const Case cases[] = {
        {"no hardware alarms", false, 0, {0x98, 0x40, 0x76, 0xAA}, 4, 2, 3},
        {"start and stop levels", true, 1, {0xB7, 0xA1, 0x95, 0x4B}, 6, 5, 4},
        {"start levels only", true, 2, {0xA8, 0x4E, 0x86, 0xA4}, 6, 5, 4},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeTwoChannels(*model);
        model->AlarmsAvailable = test.alarms;
        model->AlarmType = test.alarmType;
        // Reporting the expected range sums as the logger's makes the range pair line say it
        // matches and the channel pair line say it does not, which the last two checks rely on.
        model->CfgAddChecksum = test.expected.rangeAdd;
        model->CfgXorChecksum = test.expected.rangeXor;
        marlotHost.debugLines.clear();

        const TMarlot::CfgChecksums sums = model->ComputeCfgChecksums();

        EXPECT_EQ(sums.chanAdd, test.expected.chanAdd);
        EXPECT_EQ(sums.chanXor, test.expected.chanXor);
        EXPECT_EQ(sums.rangeAdd, test.expected.rangeAdd);
        EXPECT_EQ(sums.rangeXor, test.expected.rangeXor);
        ASSERT_EQ(marlotHost.debugLines.size(), test.debugLines);
        EXPECT_EQ(marlotHost.debugLines[0], QString::asprintf("Received Checksums : 0x%02X 0x%02X", sums.rangeAdd, sums.rangeXor));
        // The same line in all three cases, so the alarm levels do not enter this sum.
        EXPECT_EQ(marlotHost.debugLines[1], "Checksum - Just Channels and Ranges : 0x49 0x45");
        EXPECT_TRUE(marlotHost.debugLines[test.rangePairLine].endsWith(" - Checksums Match! :-D"));
        EXPECT_TRUE(marlotHost.debugLines[test.channelPairLine].endsWith(" - No Match"));
    }
}

// With no channels or ranges the adds come out 0 and the exclusive ors 1.
TEST_F(CfgCache, EmptyPairsGetAnExclusiveOrOfOne)
{
    const TMarlot::CfgChecksums sums = model->ComputeCfgChecksums();
    EXPECT_EQ(sums.chanAdd, 0);
    EXPECT_EQ(sums.chanXor, 1);
    EXPECT_EQ(sums.rangeAdd, 0);
    EXPECT_EQ(sums.rangeXor, 1);
}

TEST_F(CfgCache, SaveThenOfflineLoadRoundTrip)
{
    makeTwoChannels(*model);
    model->Name = "Cold store";
    model->AlarmsAvailable = 1;
    model->AlarmType = 1;
    model->Channels[0].HighSet = 1;
    model->Channels[0].Log = 1;
    model->Channels[0].Ident = "Fridge";
    model->Channels[0].MeterGroup = 3;
    model->Channels[0].MinHdwRange = 2;
    model->Channels[0].MaxHdwRange = 4;
    model->TotalMemory = 128000;
    model->MemoryInUse = 32000;
    model->BatVolts = 6.5f;
    model->StartTime = 0.25;
    model->StartDate = 45367;
    model->LogInt = 1.0 / 144;
    model->ScanInt = 1.0 / 8640;
    model->UsedChans = 1;
    model->MemMode = '1';
    model->ExtTrig = '2';
    model->LogMode = '3';
    model->SensorOn = 5;
    model->DateFormat = 1;
    model->ExtSupp = 12.5f;
    ASSERT_TRUE(model->SaveCfgCache());

    const platform::IniFile ini(cfgPath());
    // The model still holds zero reported checksums here, so zeros are stored; once a nonzero one
    // is reported the computed sums are stored, as the end of this test shows.
    for (const char* key : {"Chan ADD Checksum", "Chan XOR Checksum", "Range ADD Checksum", "Range XOR Checksum"})
        EXPECT_EQ(ini.readString("General", key), "0") << key << ": the logger reported no checksums";
    // MemMode '1' is stored as its character code, 49.
    EXPECT_EQ(ini.readInteger("Offline Info", "MemMode"), 49);
    EXPECT_FALSE(ini.valueExists("Channel 1", "Ident")) << "an empty name is not written";
    EXPECT_FALSE(ini.valueExists("Channel 0", "Log"));
    QFile file(cfgPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_EQ(ini.readInteger("Channel 0", "Range"), 2);
    // Keys written under "channel 0" land in the same section as "Channel 0"; the read of Range
    // under the capitalised name finds them.
    EXPECT_FALSE(text.contains("[channel 0]")) << "the second batch of channel keys joins the first";
    // The units go out as their raw bytes, and lines end with CR LF.
    EXPECT_TRUE(text.contains("Units=\xB0" "C\r\n"));

    auto offline = freshModel();
    ASSERT_TRUE(offline->LoadCfgCache(2));
    EXPECT_EQ(offline->NoChannels, 2);
    EXPECT_EQ(offline->Name, "Cold store");
    // Firmware is not loaded from the file; it is only compared against it.
    EXPECT_FLOAT_EQ(offline->Firmware, 0.0f) << "the firmware is only compared";
    const channelmodel& input = offline->Channels[0];
    EXPECT_EQ(input.Ident, "Fridge");
    EXPECT_EQ(input.MeterGroup, 3);
    EXPECT_EQ(input.Range, 2);
    EXPECT_FALSE(input.Log);
    EXPECT_EQ(input.MinHdwRange, 2);
    EXPECT_EQ(input.MaxHdwRange, 4);
    EXPECT_EQ(input.EUSpan, 0x0102);
    EXPECT_EQ(input.EUMin, -1);
    EXPECT_STREQ(input.EUUnits, "ab");
    EXPECT_EQ(input.HighStop, 0x0EF0);
    EXPECT_EQ(input.LowStart, 0x0100);
    EXPECT_TRUE(input.HighSet && input.AlarmRead);
    EXPECT_FALSE(input.LowSet);
    // A channel with no stored name gets text 903 and its one-based number: index 1 becomes " 2".
    EXPECT_EQ(offline->Channels[1].Ident, langText(903) + " 2");
    EXPECT_EQ(offline->Ranges[2].MaxVal, 0x0FA0);
    EXPECT_EQ(offline->Ranges[2].Min, 0x0010);
    EXPECT_STREQ(offline->Ranges[2].Units, "\xB0" "C");
    EXPECT_TRUE(offline->Ranges[2].Read);
    EXPECT_EQ(offline->AlarmType, 1);
    EXPECT_EQ(offline->TotalMemory, 128000);
    // After the load the free memory equals the total, 128000, not the total less the 32000 in
    // use.
    EXPECT_EQ(offline->MemoryFree, 128000);
    EXPECT_EQ(offline->MemoryInUse, 32000);
    EXPECT_FLOAT_EQ(offline->BatVolts, 6.5f);
    EXPECT_NEAR(offline->LogInt, 1.0 / 144, 1e-15);
    EXPECT_NEAR(offline->ScanInt, 1.0 / 8640, 1e-15);
    EXPECT_EQ(offline->MemMode, '1');
    EXPECT_EQ(offline->LogMode, '3');
    EXPECT_EQ(offline->DateFormat, 1);
    // The offline load sets the log status to '4' though the saved model never set it.
    EXPECT_EQ(offline->LogStatus.load(), '4');

    model->CfgAddChecksum = 9;
    ASSERT_TRUE(model->SaveCfgCache());
    const TMarlot::CfgChecksums sums = model->ComputeCfgChecksums();
    EXPECT_EQ(platform::IniFile(cfgPath()).readInteger("General", "Range XOR Checksum"), sums.rangeXor);
}

TEST_F(CfgCache, DamagedAndOddFiles)
{
    // Each case saves a fresh cache, changes one key, and loads it into a fresh model; the check
    // shows what the load leaves behind.
    struct Case {
        const char* name;
        std::function<void(platform::IniFile&)> edit;
        bool loads;
        std::function<void(const TMarlot&)> check;
    };
    // Only a FirstRange past the table still loads; a missing key or an out-of-range count fails,
    // leaving defaults such as units "xxxxxx", full scale 9999, channels capped at 125, no channel
    // table for zero, or a channel range of 0.
    const Case cases[] = {
        {"a channel without its lowest hardware range", [](platform::IniFile& ini) { ini.deleteKey("Channel 1", "MinHdwRange"); },
         false, [](const TMarlot& m) { EXPECT_EQ(m.Channels[0].Range, 2); }},
        {"a range without units", [](platform::IniFile& ini) { ini.deleteKey("Range 2", "Units"); },
         false, [](const TMarlot& m) { EXPECT_STREQ(m.Ranges[2].Units, "xxxxxx"); }},
        {"a range without full scale", [](platform::IniFile& ini) { ini.deleteKey("Range 2", "MaxVal"); },
         false, [](const TMarlot& m) { EXPECT_EQ(m.Ranges[2].MaxVal, 9999); }},
        {"more channels than a logger has", [](platform::IniFile& ini) { ini.writeInteger("General", "NoChannels", 200); },
         false, [](const TMarlot& m) { EXPECT_EQ(m.NoChannels, 125); }},
        {"no channels", [](platform::IniFile& ini) { ini.writeInteger("General", "NoChannels", 0); },
         false, [](const TMarlot& m) { EXPECT_FALSE(m.Channels); }},
        {"ranges past the table", [](platform::IniFile& ini) { ini.writeInteger("General", "LastRange", 250); },
         false, [](const TMarlot& m) { EXPECT_TRUE(m.Ranges[99].Read); }},
        {"ranges before the table", [](platform::IniFile& ini) { ini.writeInteger("General", "FirstRange", 120); },
         true, [](const TMarlot& m) { EXPECT_FALSE(m.Ranges[2].Read); }},
        {"a channel range past the table", [](platform::IniFile& ini) { ini.writeInteger("channel 0", "Range", 100); },
         false, [](const TMarlot& m) { EXPECT_EQ(m.Channels[0].Range, 0); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        makeTwoChannels(*model);
        ASSERT_TRUE(model->SaveCfgCache());
        {
            // The inner scope ends this IniFile before LoadCfgCache reads the same file.
            platform::IniFile ini(cfgPath());
            test.edit(ini);
        }
        auto offline = freshModel();
        EXPECT_EQ(offline->LoadCfgCache(2), test.loads);
        test.check(*offline);
        offline->ComputeCfgChecksums(); // sums what loaded without reading past the tables
        // Each case starts from a newly saved file.
        QFile::remove(cfgPath());
    }
}

TEST_F(CfgCache, WhenTheCacheMatches)
{
    makeTwoChannels(*model);
    // A nonzero reported checksum makes the saved file carry the computed sums, which the contacts
    // below are compared with.
    model->CfgAddChecksum = 1;
    ASSERT_TRUE(model->SaveCfgCache());
    const TMarlot::CfgChecksums sums = model->ComputeCfgChecksums();
    struct Case {
        const char* name;
        float firmware;
        uint8_t add, exclusive;
        bool firmwareMatches, checksumsMatch;
    };
    // Either whole pair matching is enough; one half of each, or zeros, is not, and the firmware
    // is judged apart from the sums.
    const Case cases[] = {
        {"channel pair", 2.1f, sums.chanAdd, sums.chanXor, true, true},
        {"range pair", 2.1f, sums.rangeAdd, sums.rangeXor, true, true},
        {"neither pair", 2.1f, sums.rangeAdd, sums.chanXor, true, false},
        {"no checksums reported", 2.1f, 0, 0, true, false},
        {"other firmware", 2.2f, sums.rangeAdd, sums.rangeXor, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto contact = freshModel();
        contact->Firmware = test.firmware;
        contact->CfgAddChecksum = test.add;
        contact->CfgXorChecksum = test.exclusive;
        EXPECT_EQ(contact->FirmwareMatches(), test.firmwareMatches);
        EXPECT_EQ(contact->CfgChecksumsMatch(), test.checksumsMatch);
    }

    // The cache is looked up by its exact name, so a change of case alone hides it.
    QFile::rename(cfgPath(), folder.filePath("k1-77.CFG"));
    auto contact = freshModel();
    contact->Firmware = 2.1f;
    EXPECT_FALSE(contact->FirmwareMatches()) << "only the exact name counts";
}

TEST_F(CfgCache, SerialNumbersBecomeSafeFileNames)
{
    const struct {
        const char* serial;
        const char* fileName;
    } cases[] = {{"K1-77", "K1-77"}, {"../x", ".._x"}, {"a\\b:c*d?", "a_b_c_d_"}, {"\"<>|", "____"}, {"\x01\x7F" "5", "__5"},
                 {"\xB0" "C", "\u00B0C"}};
    // Path separators, colon, wildcard, quote, angle brackets, bar and control bytes become '_';
    // dots stay, and byte 0xB0 turns into the degree sign U+00B0.
    for (const auto& test : cases)
        EXPECT_EQ(loggerFileName(test.serial), QString::fromUtf8(test.fileName)) << test.serial;

    makeTwoChannels(*model);
    std::strcpy(model->SerialNo, "/K1");
    ASSERT_TRUE(model->SaveCfgCache());
    // The save uses the mapped name, "/K1" becoming "_K1.cfg", and FirmwareMatches finds it
    // through the same mapping.
    EXPECT_TRUE(QFile::exists(folder.filePath("_K1.cfg")));
    EXPECT_TRUE(model->FirmwareMatches());
}

TEST_F(CfgCache, CachesThatCannotBeWritten)
{
    // A blank serial refuses the save, shows a message and leaves the folder empty.
    model->SerialNo[0] = '\0';
    EXPECT_FALSE(model->SaveCfgCache());
    ASSERT_EQ(marlotHost.messages.size(), 1);
    EXPECT_EQ(marlotHost.messages[0],
              "An unexpected communications problem occured (SerialNo was blank). Please contact your vendor.");
    EXPECT_TRUE(QDir(folder.path()).isEmpty());

    std::strcpy(model->SerialNo, "K1-77");
    // A folder that does not exist also fails, with a message that names the file it tried to
    // write.
    marlotHost.cfgFolder = folder.filePath("missing");
    EXPECT_FALSE(model->SaveCfgCache());
    ASSERT_EQ(marlotHost.messages.size(), 2);
    EXPECT_TRUE(marlotHost.messages[1].contains("K1-77.cfg"));
}

} // namespace
