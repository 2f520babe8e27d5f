// Setup files byte for byte, and the record reader that refuses a damaged file whole.

#include "kestrum/link/SetupFile.h"
#include "kestrum/link/TMarlot.h"
#include "platform/DayTime.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds one record as the setup file holds it: a LEN byte equal to the payload size plus three,
// the letter, then the payload. A payload longer than 252 bytes would wrap the LEN byte.
QByteArray record(char letter, const QByteArray& data)
{
    return char(data.size() + 3) + QByteArray(1, letter) + data;
}

// Keeps only the low byte of each value, so −2 and 0xFE give the same byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(uint8_t(value)));
    return result;
}

// Model times and dates are counted in days, so one second is 1/86400.
constexpr double Second = 1.0 / 86400;

// A logger named Boiler with three channels on range 2, no engineering units and no alarms.
class SetupFileTest : public ::testing::Test {
protected:
    // NoChannels is set before AllocTables so the table has three entries. Each channel gets Range
    // 2 and no EU or alarm settings.
    void SetUp() override
    {
        model = std::make_unique<TMarlot>();
        model->Name = "Boiler";
        model->NoChannels = 3;
        model->AllocTables();
        for (int i = 0; i < 3; ++i)
            model->Channels[i].Range = 2;
        model->LogInt = 600 * Second;
        model->ScanInt = 60 * Second;
        model->StartTime = (13 * 3600 + 5 * 60 + 9) * Second;
        model->StartDate = platform::encodeDateTime({2024, 3, 7, 0, 0, 0, 0});
        model->LogStatus = '1';
        model->MemMode = '0';
        model->ExtTrig = '0';
        model->LogMode = '0';
        model->MemoryInUse = 64000;
        model->SensorOn = 5;
        model->DateFormat = 'A';
        model->ButtonsEnabled = 1;
    }

    // The first four records carry LogInt, ScanInt, StartTime and StartDate as text, in that
    // order.
    QByteArray fixedHead() const
    {
        return record('n', "00:10:00") + record('i', "00:01:00") + record('k', "13:05:09") + record('m', "07/03/24");
    }

    std::unique_ptr<TMarlot> model;
};

TEST_F(SetupFileTest, ThreePlainChannelsGiveTheNameAndSeventyFiveBytesOfRecords)
{
    // A whole file is the name, a NUL, then the records, while buildRecords gives the records
    // alone. Four 10-byte head records, three channels of 4 + 3 bytes and a 14-byte 'a' record
    // make 75.
    QByteArray expected = "Boiler" + QByteArray(1, '\0') + fixedHead();
    for (int i = 0; i < 3; ++i)
        expected += record('s', bytes({i, 2})) + record('c', bytes({i}));
    // The 'a' payload packs status fields at fixed width: LogStatus '1' leads, MemoryInUse 64000
    // appears as 0064 and SensorOn 5 as 05.
    expected += record('a', "1000006405A0");

    const QByteArray file = setupfile::build(*model);
    EXPECT_EQ(file.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(setupfile::buildRecords(*model).size(), 75);
}

TEST_F(SetupFileTest, AnEngineeringUnitChannelAddsItsRangeBeforeAndItsQueryAfter)
{
    channelmodel& channel = model->Channels[1];
    channel.Range = 1;
    channel.EUHWRange = 4;
    channel.EUType = 2;
    channel.EUDecimal = 1;
    channel.EUSpan = 0x1234;
    channel.EUMin = -2;
    channel.EUMaxVal = 0x7FFF;
    qstrcpy(channel.EUUnits, "bar");

    // The 'q' record holds the channel, EUHWRange, EUType and EUDecimal. Then come EUSpan, EUMin
    // and EUMaxVal big-endian (−2 as FF FE), and the units padded with blanks to six.
    const QByteArray euRecord = record('q', bytes({1, 4, 2, 1, 0x12, 0x34, 0xFF, 0xFE, 0x7F, 0xFF}) + "bar   ");
    QByteArray expected = fixedHead() + record('s', bytes({0, 2})) + record('c', bytes({0}));
    // Only the EU channel gains records: 'q' before its 's' and 'p' after its 'c'.
    expected += euRecord + record('s', bytes({1, 1})) + record('c', bytes({1})) + record('p', bytes({1}));
    expected += record('s', bytes({2, 2})) + record('c', bytes({2})) + record('a', "1000006405A0");
    EXPECT_EQ(setupfile::buildRecords(*model).toHex(' '), expected.toHex(' '));

    // While the edit-channel dialog holds this logger's channels, the units come from its copy, degree sign as
    // an apostrophe.
    auto copy = std::make_unique<channelmodel[]>(3);
    qstrcpy(copy[1].EUUnits, "\xB0" "C");
    model->WorkingCopy = copy.get();
    EXPECT_TRUE(setupfile::buildRecords(*model).contains(bytes({0x7F, 0xFF}) + "'C    "));
    // Reset before copy goes out of scope, so the model holds no pointer to freed channels.
    model->WorkingCopy = nullptr;
}

TEST_F(SetupFileTest, AlarmRecordsFollowTheLoggersAlarmScheme)
{
    model->NoChannels = 1;
    model->AllocTables();
    channelmodel& channel = model->Channels[0];
    channel.Range = 2;
    channel.HighSet = 1;
    channel.HighStart = 0x1234;
    channel.HighStop = 0x1200;
    channel.LowStart = 0x0100;
    channel.LowStop = 0x0110;
    channel.LogPeriod = 90.7 * Second;
    model->AlarmsAvailable = 1;
    auto copy = std::make_unique<channelmodel[]>(1);

    struct Case {
        int alarmType;
        bool copyLowSet;
        QByteArray alarmRecord; // empty: none
    };
    // Type 1 writes the high start and stop, and an unset low pair as FFFF FFFF. Type 2 writes the
    // high start, then the low start, or 0xFFA3 when LowSet is clear. Type 6 writes the log period
    // in whole seconds, so 90.7 becomes 90. Types 3 and 5 write no 'w'.
    const Case cases[] = {
        {1, false, record('w', bytes({0, 0x12, 0x34, 0x12, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}))},
        {2, false, record('w', bytes({0, 0x12, 0x34, 0xFF, 0xA3}))},
        {2, true, record('w', bytes({0, 0x12, 0x34, 0x01, 0x00}))}, // the low flag is the working copy's
        {6, false, record('w', bytes({0, 0x00, 90}))},
        {3, false, {}},
        {5, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alarmType);
        model->AlarmType = uint8_t(c.alarmType);
        copy[0].LowSet = c.copyLowSet;
        model->WorkingCopy = copy.get();
        // With alarms available, every case also carries a 'W' record after 'c'.
        const QByteArray expected = fixedHead() + record('s', bytes({0, 2})) + c.alarmRecord + record('c', bytes({0}))
                                    + record('W', bytes({0})) + record('a', "1000006405A0");
        EXPECT_EQ(setupfile::buildRecords(*model).toHex(' '), expected.toHex(' '));
    }
    model->WorkingCopy = nullptr;
    model->AlarmType = 2;
    EXPECT_TRUE(setupfile::buildRecords(*model).contains(record('w', bytes({0, 0x12, 0x34, 0xFF, 0xA3}))))
        << "without a working copy the model's low flag (clear) decides";
}

// Fast logging adds tenths of a second to the 'n' time. MemoryInUse, counted in thousands, stops
// at 9999. SensorOn 120 puts '<', the character twelve past '0', where 5 gave 05.
TEST_F(SetupFileTest, FixedWidthFieldsKeepTheirLength)
{
    model->FastLogging = 1;
    model->LogInt = 0.5 * Second;
    model->MemoryInUse = 12'345'678;
    model->SensorOn = 120;
    const QByteArray records = setupfile::buildRecords(*model);
    EXPECT_TRUE(records.startsWith(record('n', "00:00:00.5")));
    EXPECT_TRUE(records.endsWith(record('a', "10009999<0A0")));
}

TEST(SetupRecordReaderTest, AcceptsWholeRecordsAndRefusesADamagedFileWhole)
{
    // record('G', {}) has LEN 3 and an empty payload.
    const QByteArray good = record('n', "00:10:00") + record('c', bytes({1})) + record('G', {});
    const auto records = setupfile::readRecords(good);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0].letter, 'n');
    EXPECT_EQ((*records)[0].data, "00:10:00");
    EXPECT_EQ((*records)[2].data, QByteArray());

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A bad LEN anywhere rejects the whole input, not just the records after it, while an empty
    // input is a valid empty list.
    const Case damaged[] = {
        {"LEN below 3", good + bytes({2, 's'})},
        {"LEN 0", bytes({0}) + good},
        {"the last record runs past the end", good + record('s', bytes({0, 2})).left(3)},
        {"a LEN byte alone at the end", good + bytes({4})},
    };
    for (const Case& c : damaged)
        EXPECT_FALSE(setupfile::readRecords(c.bytes)) << c.what;
    EXPECT_TRUE(setupfile::readRecords({}));
}

TEST(SetupRecordReaderTest, TheRecordsBeginJustPastTheStoredName)
{
    // The name ends at the first NUL, and the records start just past it. Without a NUL, the name
    // stops at 20 characters and the records at 21. The single byte 0xE9 reads as é, so the name
    // is not decoded as UTF-8.
    const QByteArray boiler = "Boiler" + QByteArray(1, '\0') + record('c', bytes({0}));
    EXPECT_EQ(setupfile::storedName(boiler), "Boiler");
    EXPECT_EQ(setupfile::recordsOffset(boiler), 7);
    const QByteArray noNul = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(setupfile::storedName(noNul), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(setupfile::recordsOffset(noNul), 21);
    EXPECT_EQ(setupfile::storedName("Caf\xE9" + QByteArray(1, '\0')), QString::fromUtf8("Café"));
}

} // namespace
