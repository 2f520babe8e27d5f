// Loading DAT files: the fields as read, the companion files, and every load code a damaged file can give.

#include "DatModelTest.h"

#include "TestEnvironment.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/DayTime.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

using namespace datbuilder;
using platform::DayTime;

namespace {

// A DayTime counts days with the time of day as a fraction: the interval checks below multiply by
// 86400 to get seconds.
DayTime dayTime(int year, int month, int day, int hour, int minute, int second)
{
    return platform::encodeDate(year, month, day) + platform::encodeTime(hour, minute, second);
}

// This is the valid two-run file that the other tests and every damaged case start from. Its start
// tuples run seconds, minutes, hour, day, month, year: {0, 30, 8, 15, 3, 90} is expected back as
// 15 March 2090, 08:30:00.
DatFile twoRunFile()
{
    RunRecord first = countingRun(5, 3);
    first.text = "Cold store";
    first.start = {0, 30, 8, 15, 3, 90};
    first.logInterval = 600;
    RunRecord second = countingRun(2, 3, 500);
    second.start = {5, 0, 23, 31, 12, 91};
    DatFile file = threeChannelFile({first, second});
    // The byte is read as signed, so 0xFF becomes a time exponent of -1. A logged interval of 600
    // then means 600 × 10^-1 = 60 seconds.
    file.timeExponent = 0xFF;
    return file;
}

} // namespace

using TDATFile1000Test = DatModelTest;

// One valid file is checked field by field, so a change in any header, channel-record or
// miniheader offset shows up here.
TEST_F(TDATFile1000Test, ReadsHeaderChannelsAndRuns)
{
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(twoRunFile(), "two-runs.dat"), true));
    EXPECT_TRUE(boxes.empty());

    EXPECT_EQ(dat.SerialText, "K10512-0345");
    EXPECT_EQ(dat.LoggerName, "Unknown");
    EXPECT_EQ(dat.FirstByte, 'J');
    EXPECT_EQ(dat.Firmware, 3.0f);
    EXPECT_EQ(dat.NoChannels, 4);
    EXPECT_EQ(dat.ChannelsLogged, 3);
    // This is the 0xFF written by twoRunFile, read back as a signed byte.
    EXPECT_EQ(dat.TimeExponent, -1);
    EXPECT_EQ(dat.RunsInFile, 2);
    EXPECT_EQ(dat.HighestRange, 2);
    EXPECT_EQ(dat.SpecialCode, 0);

    ASSERT_EQ(dat.Channels.size(), 3u);
    const datchannelmodel& channel = dat.Channels[0];
    // Units are a C string of Latin-1 bytes, so the degree sign is the single byte 0xB0 and not a
    // UTF-8 pair.
    EXPECT_STREQ(channel.Units, "\xB0" "C");
    EXPECT_EQ(channel.Span, 1000);
    EXPECT_EQ(channel.Min, -200);
    EXPECT_EQ(channel.MaxVal, 4000);
    EXPECT_FALSE(channel.HighSet);
    EXPECT_FALSE(channel.LowSet);
    EXPECT_TRUE(dat.IsTemperatureChannel(0));

    ASSERT_EQ(dat.Runs.size(), 2u);
    const DATRunStruct& run = dat.Runs[0];
    EXPECT_EQ(run.RunText, "Cold store");
    EXPECT_EQ(run.ReadingsPerChannel, 5);
    // LogInterval is in days; 0.000694… days × 86400 gives the 60 seconds.
    EXPECT_NEAR(run.LogInterval * 86400, 60.0, 1e-9); // 600 tenths of a second
    EXPECT_DOUBLE_EQ(run.Start, dayTime(2090, 3, 15, 8, 30, 0));
    // Without a time channel, End is derived rather than read. Five readings make four intervals:
    // 08:30 + 4 × 60 s = 08:34.
    EXPECT_NEAR(run.End, dayTime(2090, 3, 15, 8, 34, 0), 1e-9); // start + 4 intervals
    EXPECT_EQ(dat.Reading(0, 1, 2), 105);
    // A year byte of 91 gives 1991 while 90 gave 2090, so two-digit years wrap between those two
    // values.
    EXPECT_DOUBLE_EQ(dat.Runs[1].Start, dayTime(1991, 12, 31, 23, 0, 5));
    EXPECT_EQ(dat.Reading(1, 1, 0), 503);
}

// tests/fixtures/dat/K10512-0345.dat is spelled byte by byte from the layout tables, apart from the builder.
TEST_F(TDATFile1000Test, ReadsAFileSpelledFromTheLayoutTables)
{
    TDATFile1000 dat;
    // Because the fixture is written independently of datbuilder, a layout mistake shared by the
    // builder and the reader cannot make both agree.
    ASSERT_TRUE(dat.Open(testing_env::fixturePath("dat/K10512-0345.dat"), true));
    EXPECT_EQ(dat.SerialText, "K10512-0345");
    EXPECT_EQ(dat.Trigger, 2);
    EXPECT_EQ(dat.LogMode, 1);
    EXPECT_EQ(dat.ChannelRecordLength, 24);
    EXPECT_EQ(dat.HighestRange, 3);

    const datchannelmodel& temperature = dat.Channels[0];
    EXPECT_STREQ(temperature.Units, "\xB0" "C");
    EXPECT_EQ(temperature.Min, -200);
    EXPECT_TRUE(temperature.HighSet);
    EXPECT_EQ(temperature.HighStart, 3000u);
    EXPECT_EQ(temperature.HighStop, 2900u);
    EXPECT_FALSE(temperature.LowSet);
    const datchannelmodel& time = dat.Channels[1];
    EXPECT_EQ(time.Type, 'F');
    EXPECT_STREQ(time.Units, "secs");
    EXPECT_TRUE(time.HighSet); // four zero words: set pairs at level 0
    EXPECT_TRUE(time.LowSet);
    // Names follow each record's channel number, not its position in Channels, so the second
    // record becomes "Channel 4".
    EXPECT_EQ(temperature.Name, "Channel 1");
    EXPECT_EQ(time.Name, "Channel 4");

    ASSERT_EQ(dat.Runs.size(), 2u);
    EXPECT_EQ(dat.Runs[0].RunText, "Cold");
    EXPECT_NEAR(dat.Runs[0].LogInterval * 86400, 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(dat.Runs[0].Start, dayTime(2090, 3, 15, 8, 30, 0));
    EXPECT_DOUBLE_EQ(dat.Runs[0].End, dayTime(2090, 3, 15, 8, 31, 0));
    EXPECT_DOUBLE_EQ(dat.Runs[1].Start, dayTime(1991, 12, 31, 23, 0, 5));
    EXPECT_EQ(dat.Runs[1].ReadingsPerChannel, 2);
    EXPECT_EQ(dat.Reading(1, 1, 0), 0x66);
    EXPECT_EQ(dat.Reading(1, 1, 1), 600);
}

// The leading bytes hold a 'J' at offset 1 that is followed by bytes that do not make a valid
// header. The search must pass over it and find the real header further on.
TEST_F(TDATFile1000Test, FindsTheHeaderAfterLeadingBytes)
{
    DatFile file = twoRunFile();
    file.leadingBytes = QByteArray("xJ\x02K", 4) + QByteArray(30, '\0'); // an early 'J' that opens no header
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "leading.dat"), true));
    // FirstByte is the file's very first byte, not the byte that opens the header.
    EXPECT_EQ(dat.FirstByte, 'x');
    EXPECT_EQ(dat.SerialText, "K10512-0345");
    EXPECT_EQ(dat.Runs.size(), 2u);
}

// With 24-byte records, each channel carries four alarm words: a high start/stop pair, then a low
// stop/start pair.
TEST_F(TDATFile1000Test, AlarmPairsOfLongRecords)
{
    DatFile file = twoRunFile();
    file.recordLength = 24;
    file.channels[1].alarms = {3000, 0xFFFF, 0xFFFF, 0xFFFF};  // high set, low not set
    file.channels[2].alarms = {0, 0, 1200, 1100};              // written by the download for other schemes
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "alarms.dat"), false));
    EXPECT_FALSE(dat.Channels[0].HighSet);
    EXPECT_FALSE(dat.Channels[0].LowSet);
    EXPECT_TRUE(dat.Channels[1].HighSet);
    EXPECT_EQ(dat.Channels[1].HighStart, 3000u);
    EXPECT_FALSE(dat.Channels[1].LowSet);
    // An all-zero pair still counts as a set alarm at level 0. The low pair is read stop first, so
    // {1200, 1100} gives LowStop 1200 and LowStart 1100.
    EXPECT_TRUE(dat.Channels[2].HighSet);
    EXPECT_TRUE(dat.Channels[2].LowSet);
    EXPECT_EQ(dat.Channels[2].LowStop, 1200u);
    EXPECT_EQ(dat.Channels[2].LowStart, 1100u);
}

// When the last channel has type 'F', End is taken from the miniheader instead. 09:59:59 cannot
// come from 08:30 plus four 60-second intervals, so a match proves where the value came from.
TEST_F(TDATFile1000Test, EndComesFromTheMiniheaderWhenTheLastChannelIsATimeChannel)
{
    DatFile file = twoRunFile();
    file.channels[2].type = 'F';
    file.runs[0].end = {59, 59, 9, 15, 3, 90};
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "timed.dat"), false));
    EXPECT_DOUBLE_EQ(dat.Runs[0].End, dayTime(2090, 3, 15, 9, 59, 59));
}

TEST_F(TDATFile1000Test, CoefficientsAreReadOnlyFromInsideTheHeader)
{
    DatFile file = twoRunFile();
    file.headerLength = 34;
    file.specialCode = 2;
    file.coefficientWords = {250, 1500, 7, 9};
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "special.dat"), false));
    EXPECT_EQ(dat.SpecialCode, 2);
    // The expected values show word 250 giving -2.5 and word 1500 giving 0.0015, while the C and D
    // words come through unscaled.
    EXPECT_FLOAT_EQ(dat.CoefficientA, -2.5f);
    EXPECT_FLOAT_EQ(dat.CoefficientB, 0.0015f);
    EXPECT_FLOAT_EQ(dat.CoefficientC, 7);
    EXPECT_FLOAT_EQ(dat.CoefficientD, 9);

    file.headerLength = 30; // the C and D words lie beyond the header
    // The same object is reopened. C and D fall back to 0 instead of keeping 7 and 9, so each Open
    // resets the coefficients.
    ASSERT_TRUE(dat.Open(writeDat(file, "special-short.dat"), false));
    EXPECT_FLOAT_EQ(dat.CoefficientB, 0.0015f);
    EXPECT_FLOAT_EQ(dat.CoefficientC, 0);
    EXPECT_FLOAT_EQ(dat.CoefficientD, 0);

    file.headerLength = 22; // the special-code byte itself lies beyond the header
    ASSERT_TRUE(dat.Open(writeDat(file, "special-none.dat"), false));
    EXPECT_EQ(dat.SpecialCode, 0);
    EXPECT_FLOAT_EQ(dat.CoefficientA, 0);
}

// The cfg is looked up by the serial text in loggerFiles, and its [General] Name becomes
// LoggerName.
TEST_F(TDATFile1000Test, LoggerNameFromTheCfgFile)
{
    const QString path = writeDat(twoRunFile(), "named.dat");
    TDATFile1000 dat;

    testing_env::writeTempFile(QFileInfo(loggerFiles).fileName() + "/K10512-0345.cfg",
                               "[General]\r\nName=Freezer 3\r\nNoChannels=4\r\n");
    ASSERT_TRUE(dat.Open(path, false));
    EXPECT_EQ(dat.LoggerName, "Freezer 3");

    // A name that differs only in letter case is not found, and the logger name is then empty.
    QFile::rename(loggerFiles + "/K10512-0345.cfg", loggerFiles + "/k10512-0345.CFG");
    ASSERT_TRUE(dat.Open(path, false));
    EXPECT_EQ(dat.LoggerName, "");

    QFile::remove(loggerFiles + "/k10512-0345.CFG");
    // A cfg that exists but has no Name key gives "Unknown", unlike the empty name of the previous
    // case.
    testing_env::writeTempFile(QFileInfo(loggerFiles).fileName() + "/K10512-0345.cfg", "[General]\r\n");
    ASSERT_TRUE(dat.Open(path, false));
    EXPECT_EQ(dat.LoggerName, "Unknown");
}

TEST_F(TDATFile1000Test, ChannelNamesWithoutADcmFileFollowTheChannelNumbers)
{
    DatFile file = twoRunFile();
    file.channels[1].number = 2; // channels 0 and 2 of the 4-channel logger, then 3
    file.channels[2].number = 3;
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "numbers.dat"), false));
    // Each name is the channel number plus one: numbers 0, 2 and 3 give Channel 1, 3 and 4.
    EXPECT_EQ(dat.Channels[0].Name, "Channel 1");
    EXPECT_EQ(dat.Channels[1].Name, "Channel 3");
    EXPECT_EQ(dat.Channels[2].Name, "Channel 4");

    // Pointing the data folder at a folder with no dcm file leaves the same numbering in force.
    setDataFilePath(folder("no-dcm-here"));
    ASSERT_TRUE(dat.Open(writeDat(file, "numbers.dat"), false));
    EXPECT_EQ(dat.Channels[1].Name, "Channel 3");
}

TEST_F(TDATFile1000Test, DcmLinesNameChannelsUntilAChannelHasNoLine)
{
    const QString data = folder("data");
    setDataFilePath(data);
    QFile dcm(data + "/K10512-0345.dcm");
    ASSERT_TRUE(dcm.open(QIODevice::WriteOnly));
    // Line n of the dcm names channel number n. The 0xB0 byte is decoded as Latin-1, giving
    // U+00B0.
    dcm.write("Inlet\r\nOutlet \xB0\r\nAmbient\r\n");
    dcm.close();

    DatFile file = twoRunFile();
    ChannelRecord fifth;
    fifth.number = 5;
    ChannelRecord sixth;
    sixth.number = 1;
    // Eight channels make channel numbers 5 and 1 valid for this logger.
    file.noChannels = 8;
    file.channels = {file.channels[0], file.channels[1], file.channels[2], fifth, sixth};
    file.runs = {countingRun(2, 5)};
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(writeDat(file, "dcm.dat"), false));
    EXPECT_EQ(dat.Channels[0].Name, "Inlet");
    EXPECT_EQ(dat.Channels[1].Name, QString("Outlet \u00B0"));
    EXPECT_EQ(dat.Channels[2].Name, "Ambient");
    // Channel number 5 has no line, since the dcm holds three. Naming stops there, so the record
    // after it gets no name even though its number 1 has the "Outlet" line.
    EXPECT_EQ(dat.Channels[3].Name, "");
    EXPECT_EQ(dat.Channels[4].Name, ""); // naming stopped at channel 5
}

// Each case damages the valid two-run file and names the code the load must give.
struct DamagedFile {
    const char* name;
    int code;
    // The damage gets the model and its serialized bytes. It edits the bytes, or nulls them so
    // that no file is written.
    std::function<void(DatFile&, QByteArray&)> damage;
};

class LoadCodeTest : public DatModelTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(LoadCodeTest, GivesItsCodeAndShowsItsTextOnlyWhenAsked)
{
    DatFile file = twoRunFile();
    QByteArray bytes = file.bytes();
    // The bytes are taken before damage runs, so the DatFile argument only feeds the offset
    // helpers.
    GetParam().damage(file, bytes);
    const QString name = QString("damaged-%1.dat").arg(GetParam().name);
    // A null byte array is never written, which leaves a path with no file behind it for the
    // "missing" case.
    const QString path = bytes.isNull() ? testing_env::tempDir() + "/" + name : testing_env::writeTempFile(name, bytes);

    TDATFile1000 dat;
    // With reporting off, a failed Open shows no box and leaves channels, runs and serial text
    // empty.
    EXPECT_FALSE(dat.Open(path, false));
    EXPECT_EQ(dat.LoadResult(), GetParam().code);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(dat.Channels.empty());
    EXPECT_TRUE(dat.Runs.empty());
    EXPECT_EQ(dat.SerialText, "");

    // With reporting on, the same failure shows exactly one error box with the code's text.
    EXPECT_FALSE(dat.Open(path, true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, TDATFile1000::ErrorText(GetParam().code));
    EXPECT_EQ(boxes[0].caption, "DAT File Analysis Problem.");
    EXPECT_EQ(boxes[0].flags, MsgBoxStyle::MB_ICONERROR);
}

namespace {

void setByte(QByteArray& bytes, int offset, int value) { bytes[offset] = char(value); }

// The second run's miniheader follows the first: 26 fixed bytes, the run text (10 bytes for "Cold
// store"), then 2 bytes per reading.
int secondMiniheader(const DatFile& file)
{
    return firstMiniheaderOffset(file) + 26 + int(file.runs[0].text.size()) + 2 * int(file.runs[0].readings.size());
}

// The offsets into the bytes of the undamaged file come from the case names: byte 1 is the header
// length, 2 the logger kind, 9 and 10 the channel and logged counts, 14 the time exponent, 18 the
// record length and 19 the run count.
const DamagedFile damagedFiles[] = {
    {"missing", 1, [](DatFile&, QByteArray& b) { b = QByteArray(); }},
    {"61-bytes", 3, [](DatFile&, QByteArray& b) { b = b.left(61); }},
    {"over-10MB", 4, [](DatFile&, QByteArray& b) { b.resize(10'000'001); }},
    {"no-header", 5, [](DatFile&, QByteArray& b) { setByte(b, 0, 'X'); }},
    {"header-longer-than-file", 8, [](DatFile&, QByteArray& b) { setByte(b, 1, 255); b = b.left(200); }},
    {"energy-logger", 20, [](DatFile&, QByteArray& b) { setByte(b, 2, 'E'); }},
    {"more-logged-than-channels", 9, [](DatFile&, QByteArray& b) { setByte(b, 9, 2); }},
    {"record-length-20", 9, [](DatFile&, QByteArray& b) { setByte(b, 18, 20); }},
    {"no-logged-channel", 9, [](DatFile&, QByteArray& b) { setByte(b, 10, 0); }},
    {"header-shorter-than-its-fields", 9, [](DatFile&, QByteArray& b) { setByte(b, 1, 12); }},
    {"records-2-bytes-short", 11, [](DatFile& f, QByteArray& b) { b.insert(firstMiniheaderOffset(f), "\0\0", 2); }},
    {"span-0", 11, [](DatFile& f, QByteArray& b) { setByte(b, firstRecordOffset(f) + 16 + 4, 0); setByte(b, firstRecordOffset(f) + 16 + 5, 0); }},
    {"no-miniheader", 12, [](DatFile& f, QByteArray& b) { setByte(b, firstMiniheaderOffset(f), 0xB1); setByte(b, secondMiniheader(f), 0); }},
    {"second-mark-wrong", 13, [](DatFile& f, QByteArray& b) { setByte(b, secondMiniheader(f) + 1, 0xFE); }},
    {"run-text-over-40", 13, [](DatFile& f, QByteArray& b) { setByte(b, secondMiniheader(f) + 2, 67); b.append(60, '\0'); }},
    {"miniheader-below-26", 14, [](DatFile& f, QByteArray& b) { setByte(b, secondMiniheader(f) + 2, 25); }},
    {"run-missing", 15, [](DatFile&, QByteArray& b) { setByte(b, 19, 3); }},
    {"miniheader-cut", 15, [](DatFile& f, QByteArray& b) { b = b.left(secondMiniheader(f) + 20); }},
    {"run-data-cut", 16, [](DatFile&, QByteArray& b) { b.chop(1); }},
    {"start-month-13", 18, [](DatFile& f, QByteArray& b) { setByte(b, firstMiniheaderOffset(f) + 18, 13); }},
    {"end-hour-24-with-time-channel", 18, [](DatFile& f, QByteArray& b) {
         // Channel records are 16 bytes here, so +32 is the third and last record, and +2 its type
         // byte. This makes End come from the miniheader.
         setByte(b, firstRecordOffset(f) + 32 + 2, 'F');
         // The end tuple starts 20 bytes into the miniheader, so +22 is its hour. Hour 24 is
         // rejected.
         setByte(b, firstMiniheaderOffset(f) + 22, 24);
     }},
    {"end-beyond-year-9999", 18, [](DatFile& f, QByteArray& b) {
         // Exponent byte 0x7F makes the derived end fall beyond year 9999.
         setByte(b, 14, 0x7F); // 10^127 seconds per time unit
     }},
};

} // namespace

// GoogleTest parameter names allow only letters, digits and underscores, so the case names'
// hyphens are replaced.
INSTANTIATE_TEST_SUITE_P(DamagedFiles, LoadCodeTest, ::testing::ValuesIn(damagedFiles),
                         [](const auto& info) {
                             QString name = info.param.name;
                             return name.replace('-', '_').toStdString();
                         });

TEST_F(TDATFile1000Test, ErrorTexts)
{
    EXPECT_EQ(TDATFile1000::ErrorText(3), "File is not big enough to be a DAT file.");
    EXPECT_EQ(TDATFile1000::ErrorText(11), "Error in the channel information. File possibly corrupted.");
    EXPECT_EQ(TDATFile1000::ErrorText(16), "Miniheader reported invalid file length. File possibly corrupted.");
    EXPECT_EQ(TDATFile1000::ErrorText(20),
              "That DAT File is from an energy logger. Energy loggers' DAT files are not graphed here.");
    // Codes without a text of their own, including 0, fall back to the general corrupted-file
    // text.
    for (int other : {0, 6, 7, 17, 21})
        EXPECT_EQ(TDATFile1000::ErrorText(other), "Error in the DAT. File possibly corrupted.");
}
