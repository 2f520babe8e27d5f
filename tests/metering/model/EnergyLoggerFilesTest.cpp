// The energy logger's files: the parameter table read once per run, the logger's own file (names and the
// snapshot), the energy setup file written and sent; and what the first contact and a download ask of the
// program.

#include "EnergyLoggerFixture.h"
#include "FileSizeLimit.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/DayTime.h"
#include "platform/IniFile.h"

#include <QFile>
#include <optional>

namespace {

// Exercises the energy-logger model's file handling through the fixture's recording host: the
// parameter table it loads, the per-serial INI file holding meter names and a configuration
// snapshot, and the setup file it saves and later replays as commands, plus what first contact and
// a download ask of the host. Each test starts from the model the constructor prepares, with two
// meters at addresses 5 and 7, then checks what landed in the scratch folder or in the host's
// command, call and message lists. Expected commands follow the host's "<letter><length> <hex>"
// form, where the hex covers length minus three bytes.
constexpr char Serial[] = "E11852-0257";

// Units, ScalingFactor and Bytes for every parameter, but the one key left out.
void writeParameterTable(const QString& folder, int missingParameter = -1)
{
    platform::IniFile ini(folder + "/MulticubeInfo.ini");
    // Every parameter gets a section named param<p> with all three keys, except that the
    // missingParameter's section lacks only Bytes; with the default of -1 no key is left out.
    for (int p = 0; p < ParameterCount; ++p) {
        const QString section = QStringLiteral("param%1").arg(p);
        ini.writeString(section, "Units", QStringLiteral("u%1").arg(p));
        // Parameter 3's factor "x" is not a number; the table test expects the loader to store it
        // as -1.
        ini.writeString(section, "ScalingFactor", p == 3 ? "x" : "1");
        // Parameters 0 to 3 take 4 bytes and the rest 2, so the table test can check
        // Params[16].Bytes against 2.
        if (p != missingParameter)
            ini.writeInteger(section, "Bytes", p < 4 ? 4 : 2);
    }
    // updateFile flushes the written keys to disk; a failed write is a fatal failure for the
    // helper.
    ASSERT_TRUE(ini.updateFile());
}

// Starts each test from a model with a known serial, name, timing, status fields and two meters,
// so the golden setup bytes and the INI snapshot are predictable.
class EnergyLoggerFilesTest : public EnergyLoggerFixture {
protected:
    EnergyLoggerFilesTest()
    {
        // The serial names the logger's own INI file, as loggerIni builds it.
        std::strcpy(model.SerialNo, Serial);
        model.Name = "Plant 1";
        model.LogInt = platform::encodeTime(0, 10, 0);
        model.StartTime = platform::encodeTime(8, 0, 0);
        model.StartDate = platform::encodeDate(2024, 3, 16);
        // Status and mode fields are characters, so the snapshot test reads '1' and '0' back as
        // their codes 49 and 48.
        model.LogStatus = '1';
        model.MemMode = '1';
        model.ExtTrig = '0';
        model.LogMode = '0';
        model.MemoryInUse = 32000;
        model.SensorOn = 5;
        model.DateFormat = '0';
        meters({5, 7});
    }

    // Replaces the meter table in order; each meter selects only parameter address % 8 and takes
    // Exponent[0] = address - 3. Address 5 gives Selected[5] and {2, 3, 2, 1, 1}; address 7 gives
    // Selected[7] and {4, 3, 2, 1, 1}.
    void meters(std::initializer_list<int> addresses)
    {
        logger.MeterCount = 0;
        for (int address : addresses) {
            MultStruct& meter = logger.Meters[logger.MeterCount++];
            meter.Address = address;
            meter.Selected.fill(false);
            meter.Selected[address % 8] = true;
            meter.Exponent = {address - 3, 3, 2, 1, 1};
        }
    }

    // The logger's own file is <serial>.ini in the logger-files folder, which the host places in
    // the scratch folder.
    QString loggerIni() const { return host.folder.filePath(QString(Serial) + ".ini"); }

    // Overwrites the setup file with raw bytes, so the send path can be fed files that
    // SaveSetupFile would not write.
    void writeSetup(const QByteArray& bytes)
    {
        QFile file(host.setupFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// Name "Plant 1", the log interval, start time, start date and mode record, two meters at 5 and 7 with
// parameters 5 and 7 selected.
const QByteArray GoldenSetup = QByteArray("Plant 1", 8)
                               + "\x0bn00:10:00" "\x0bk08:00:00" "\x0bm16/03/24"
                               + "\x0f" "a1100003205" "01"
                               + QByteArray::fromHex("02" "0507" "0973" "00" "2000000000" "0973" "01" "8000000000");

TEST_F(EnergyLoggerFilesTest, SaveSetupFileWritesTheGoldenFile)
{
    // The saved file must match GoldenSetup byte for byte; comparing spaced hex makes any mismatch
    // show the differing byte.
    ASSERT_TRUE(logger.SaveSetupFile());
    QFile file(host.setupFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // 71 bytes: the 8-byte padded name, three 10-byte time records, a 14-byte mode record and a
    // 19-byte meter block.
    EXPECT_EQ(written.size(), 71);
    EXPECT_EQ(written.toHex(' '), GoldenSetup.toHex(' '));
}

TEST_F(EnergyLoggerFilesTest, SentFileSelectionsFollowTheirAddressesAndTheWarningListsTheRest)
{
    // The file is saved for meters 5, 6 and 7, then sent to a model holding only 5 and 7. Records
    // are matched by address, meter 6's is dropped and named in a single warning. Meter 0's local
    // selection is cleared, yet 0x20 is still sent, because the sent selections come from the
    // file.
    meters({5, 6, 7});
    ASSERT_TRUE(logger.SaveSetupFile());
    meters({5, 7});
    logger.Meters[0].Selected.fill(false);

    ASSERT_TRUE(logger.SendSetupFile());
    EXPECT_EQ(host.commands, (QStringList{"n11 30303a31303a3030", "k11 30383a30303a3030", "m11 31362f30332f3234",
                                          "a15 313130303030333230353031", "s9 002000000000", "s9 018000000000",
                                          "O3 ", "X3 ", "c4 00", "c4 01"}));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0], "The Setup File contained data for a different configuration of Meters than the ones "
                                "which are connected to the logger.\r\nThe following Meter(s) have been removed: 6.");
}

TEST_F(EnergyLoggerFilesTest, AMeterMissingFromTheFileIsListedAsAdded)
{
    // A meter in the model but absent from the file is reported as added. Address 200 is saved
    // alone, then matched again after meter 7 is put first, so its record goes out with index 1
    // and its selection bit 200 % 8 = 0.
    meters({200});
    ASSERT_TRUE(logger.SaveSetupFile());
    meters({7, 200});
    ASSERT_TRUE(logger.SendSetupFile());
    EXPECT_TRUE(host.commands.contains("s9 010100000000")) << "address 200 matches as an unsigned byte";
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].endsWith("\r\nThe following Meter(s) have been added: 7.\r\n"));
}

TEST_F(EnergyLoggerFilesTest, SetupFilesThatCannotBeSentQueueNothing)
{
    // Each bad file must be refused before any command is queued, with exactly one message naming
    // the reason.
    struct Case {
        const char* what;
        QByteArray file;
        const char* message;
    };
    // Dropping the last byte leaves the final meter record incomplete.
    const QByteArray cutShort = GoldenSetup.left(GoldenSetup.size() - 1);
    QByteArray notSelection = GoldenSetup;
    // Byte 63 starts the second meter record; its 0x09 becomes 0x05, which the case expects to be
    // refused as a record of another length.
    notSelection[63] = 0x05;
    // "count past the end" keeps the 52 bytes before the meter block and replaces the count with
    // 9, with no records after it.
    for (const Case& c : {Case{"other logger", "Plant 2" + GoldenSetup.mid(7), "different model"},
                          Case{"shorter than its records", cutShort, "is damaged"},
                          Case{"count past the end", GoldenSetup.left(52) + "\x09", "is damaged"},
                          Case{"meter record of another length", notSelection, "is damaged"}}) {
        host.commands.clear();
        host.messages.clear();
        writeSetup(c.file);
        EXPECT_FALSE(logger.SendSetupFile()) << c.what;
        EXPECT_TRUE(host.commands.isEmpty()) << c.what;
        ASSERT_EQ(host.messages.size(), 1) << c.what;
        EXPECT_TRUE(host.messages[0].contains(c.message)) << c.what;
    }

    // With the file gone, sending fails with the missing-file message alone.
    QFile::remove(host.setupFilePath());
    host.messages.clear();
    EXPECT_FALSE(logger.SendSetupFile());
    EXPECT_EQ(host.messages, QStringList{"The Specified Marlot Setup file does not exist"});

    // Under automated contact a refused file raises no message; the model reports a failed step to
    // the host instead, after the two data-less commands have been queued.
    writeSetup("Plant 2" + GoldenSetup.mid(7));
    host.automatedContact = true;
    host.messages.clear();
    EXPECT_FALSE(logger.SendSetupFile());
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(host.calls.last(), "step failed");
    EXPECT_EQ(host.commands, (QStringList{"O3 ", "X3 "})) << "the status request drives the automated contact on";
}

TEST_F(EnergyLoggerFilesTest, AParameterTableMissingAKeyWarnsOnceAndDisconnects)
{
    // Parameter 17 lacks its Bytes key and meter 4 has an address. The load switches to energy
    // mode, warns once and disconnects, and it clears that meter's address while still taking the
    // keys that are present.
    writeParameterTable(host.folder.path(), 17);
    logger.Meters[4].Address = 99;
    logger.LoadMulticubeInfo();
    EXPECT_EQ(host.calls, (QStringList{"energy mode", "disconnect"}));
    EXPECT_EQ(host.messages, QStringList{"Couldn't find a valid Multicube.ini file. Contact your vendor."});
    EXPECT_EQ(logger.Meters[4].Address, 0);
    EXPECT_EQ(logger.Params[16].Bytes, 2);
    EXPECT_EQ(logger.Params[17].Units, "u17") << "the keys present are taken";
    EXPECT_EQ(logger.Params[3].ScalingFactor, -1) << "a factor that is not a number";

    // A second load, with a complete table and Params[0].Bytes zeroed, still sets energy mode but
    // neither rereads the table nor warns again.
    writeParameterTable(host.folder.path());
    logger.Params[0].Bytes = 0;
    logger.LoadMulticubeInfo();
    EXPECT_EQ(host.calls, (QStringList{"energy mode", "disconnect", "energy mode"}));
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(logger.Params[0].Bytes, 0) << "read once per run";
}

TEST_F(EnergyLoggerFilesTest, SaveLoggerIniWritesTheSnapshot)
{
    // One section per meter is written, counted from 0, so two meters leave no "Multicube 2".
    // "Multicube 1" is the meter at 7: its ScalingFactor 0 is Exponent[0] = 4 and only Channel 7
    // is set.
    logger.SaveLoggerIni();
    const platform::IniFile ini(loggerIni());
    EXPECT_EQ(ini.readInteger("General", "MemMode"), 49);
    EXPECT_EQ(ini.readInteger("General", "ExtTrig"), 48);
    EXPECT_EQ(ini.readInteger("General", "NoOfMults"), 2);
    EXPECT_EQ(ini.readString("General", "Name"), "Plant 1");
    EXPECT_EQ(ini.readInteger("Multicube 1", "Address"), 7);
    EXPECT_EQ(ini.readInteger("Multicube 1", "ScalingFactor 0"), 4);
    EXPECT_TRUE(ini.readBool("Multicube 1", "Channel 7"));
    EXPECT_FALSE(ini.readBool("Multicube 1", "Channel 5"));
    EXPECT_FALSE(ini.sectionExists("Multicube 2"));
}

TEST_F(EnergyLoggerFilesTest, NamesLiveInTheLoggersFileByAddress)
{
    // Names are stored per meter address and read back when the last meter's configuration reply
    // arrives.
    logger.Meters[1].Name = "Boiler\r\n[General]\r\nLogger Name=x";
    logger.SaveMeterNames();
    QFile raw(loggerIni());
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = raw.readAll().split('\n');
    // The name's CR and LF must not split the INI line; read back, each becomes a space, as
    // checked below.
    EXPECT_EQ(lines.count("[General]\r"), 0) << "a line break in a name never starts an INI line";

    // The last meter's configuration reads every name; meter 7 now stands first.
    meters({7, 5});
    // A configuration reply with command byte 1, the last of the two meters, and address 5 in byte
    // 1 triggers reading every name from the file.
    QByteArray config(20, '\0');
    config[1] = 5;
    EXPECT_EQ(reply('c', config, 1), CommsResult::Success);
    EXPECT_EQ(logger.Meters[0].Name, "Boiler  [General]  Logger Name=x");
    EXPECT_EQ(logger.Meters[1].Name, "1") << "meter 5 was saved under its position";

    // A 'Y' reply carries a 20-byte zero-padded name, which is also written to the logger's file
    // as Logger Name.
    QByteArray name(20, '\0');
    name.replace(0, 6, "Site A");
    reply('Y', name);
    EXPECT_EQ(platform::IniFile(loggerIni()).readString("General", "Logger Name"), "Site A");

    // A 25-character name is cut to 20, both in the model and in the 'y' command, whose length 23
    // is 20 data bytes plus 3.
    logger.SetLoggerName(QString(25, u'n'));
    EXPECT_EQ(host.commands.last(), "y23 " + QByteArray(20, 'n').toHex());
    EXPECT_EQ(model.Name, QString(20, u'n'));
}

// Names the logger's file cannot take are told with the file and the reason, and Retry writes them once there
// is room; the logger gets its new name either way.
TEST_F(EnergyLoggerFilesTest, NamesThatCannotBeWrittenAreToldWithTheReasonAndRetryWritesThem)
{
    // While the limit exists, writing the logger's file fails with "File too large"; resetting the
    // optional lifts it.
    std::optional<FileSizeLimit> fullDisk(std::in_place, 0);
    logger.SetLoggerName("Site B");
    EXPECT_EQ(host.messages, QStringList{"Cannot write settings file \"" + loggerIni() + "\". File too large"});
    // The error is put as a Retry/Cancel question. With no answer function the host returns 0, so
    // nothing is retried, yet the name command is still queued.
    EXPECT_EQ(host.askedFlags, QList<int>{MsgBoxStyle::MB_RETRYCANCEL | MsgBoxStyle::MB_ICONERROR});
    EXPECT_EQ(host.commands.last(), "y23 " + QByteArray("Site B").leftJustified(20, '\0').toHex());

    // Pressing Retry lifts the limit first, so the retried write succeeds.
    host.answer = [&] {
        fullDisk.reset(); // room is made
        return MsgBoxStyle::IDRETRY;
    };
    logger.Meters[0].Name = "Boiler";
    logger.SaveMeterNames();
    const platform::IniFile ini(loggerIni());
    EXPECT_EQ(ini.readString("MultAddress" + QString::number(logger.Meters[0].Address), "Name"), "Boiler");
}

TEST_F(EnergyLoggerFilesTest, TheLoggersFileIsNamedBySafeSerialText)
{
    // The slash, the dot, CR and LF each become an underscore, so "E1/.\r\n-7" gives "E1____-7".
    std::strcpy(model.SerialNo, "E1/.\r\n-7");
    EXPECT_TRUE(logger.LoggerIniPath().endsWith("/E1____-7.ini"));
}

TEST_F(EnergyLoggerFilesTest, FirstContactAsksForTheNameAndMeters)
{
    // With two channels reported, first contact asks for the name, then one configuration per
    // channel, and hands the host a 20-byte download template. With none, it asks only for the
    // name, disables Start and shows the meter setup.
    model.NoChannels = 2;
    logger.OnConnected();
    EXPECT_EQ(host.commands, (QStringList{"Y3 ", "c4 00", "c4 01"}));
    EXPECT_EQ(host.calls, QStringList{"energy commands"});
    EXPECT_EQ(host.downloadTemplate, QByteArray::fromHex("0f041400").leftJustified(20, '\0'));

    host.commands.clear();
    host.calls.clear();
    model.NoChannels = 0;
    logger.OnConnected();
    EXPECT_EQ(host.commands, QStringList{"Y3 "});
    EXPECT_EQ(host.calls, (QStringList{"energy commands", "start off", "meter setup"}));
}

TEST_F(EnergyLoggerFilesTest, ControlsFollowTheLogStatus)
{
    // Each log status enables its own set of controls; status '4' touches none.
    for (const auto& [status, expected] : {std::pair{'0', QStringList{"search on"}},
                                           std::pair{'1', QStringList{"start off", "search on"}},
                                           std::pair{'2', QStringList{"search off"}},
                                           std::pair{'3', QStringList{"search off"}},
                                           std::pair{'4', QStringList{}}}) {
        host.calls.clear();
        model.LogStatus = status;
        logger.EnableForLogStatus();
        EXPECT_EQ(host.calls, expected) << status;
    }
}

TEST_F(EnergyLoggerFilesTest, DownloadHeaderCarriesOneRecordPerMeter)
{
    // The 34-byte identification block is passed through unchanged as the header, followed by one
    // record per meter: the address, five selection bytes, five exponents and three zero bytes.
    QByteArray ident(34, '\0');
    ident[1] = 34, ident[18] = 14;
    logger.StartDownload(reinterpret_cast<const uint8_t*>(ident.constData()), int(ident.size()));
    EXPECT_EQ(host.header, ident);
    ASSERT_EQ(host.meterRecords.size(), 2);
    EXPECT_EQ(host.meterRecords[1].toHex(), "07" "8000000000" "0403020101" "000000");
}

} // namespace
