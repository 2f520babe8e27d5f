// The software-alarm file: its layout, short and missing files, and the clamp of levels a range cannot hold.

#include "DecoderFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// The value the loader gives every level when no file exists, and the value the clamp writes for a
// level it drops.
constexpr int32_t Unset = 0xFFA3;

class DasFile : public DecoderTest {
protected:
    DasFile()
    {
        marlotHost.dasFolder = folder.path();
        // The serial number names the file, K1-77.das.
        std::strcpy(model->SerialNo, "K1-77");
        makeChannels(8);
    }

    QString dasPath() const { return folder.filePath("K1-77.das"); }

    QByteArray fileBytes() const
    {
        QFile file(dasPath());
        // An empty array when the file cannot be opened.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray& bytes)
    {
        QFile file(dasPath());
        // A failed open ends only this helper; the test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
};

TEST_F(DasFile, SaveThenLoadRoundTrip)
{
    model->AlarmType = 3;
    channelmodel& channel = model->Channels[1];
    channel.HighStart = 3000;
    channel.HighStop = 2900;
    channel.HighSet = 1;
    channel.LowStart = -5;
    channel.LowStop = Unset;
    channel.AlarmDelay = 0.5;
    channel.AlarmRead = 1;
    channel.AlarmChanged = 1;
    // Set on the eighth channel to show it is never written.
    model->Channels[7].HighStart = 77; // the last channel has no record

    ASSERT_TRUE(model->SaveDasFile());
    const QByteArray bytes = fileBytes();
    // 4 bytes of alarm type plus seven 36-byte records, one for each channel but the last: 4 + 7 ×
    // 36 = 256.
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.left(4), QByteArray("\x03\0\0\0", 4));
    // Channel 1's record follows the header and channel 0's record.
    const char* record = bytes.constData() + 4 + 36;
    EXPECT_EQ(qFromLittleEndian<int32_t>(record), 3000);
    // High start sits at record offset 0, low start at 12, the delay at 24 and the flag bytes at
    // 32.
    EXPECT_EQ(qFromLittleEndian<int32_t>(record + 12), -5);
    EXPECT_EQ(qFromLittleEndian<uint64_t>(record + 24), 0x3FE0000000000000u) << "0.5 as a little-endian double";
    EXPECT_EQ(QByteArray(record + 32, 4), QByteArray("\x01\x01\0\0", 4));

    model->ResetModel();
    // Serial number and tables are set again after the reset so the load finds the same file and
    // has channels to fill.
    std::strcpy(model->SerialNo, "K1-77");
    makeChannels(8);
    model->LoadDasFile();
    EXPECT_EQ(model->AlarmType, 3);
    const channelmodel& loaded = model->Channels[1];
    EXPECT_EQ(loaded.HighStart, 3000);
    EXPECT_EQ(loaded.HighStop, 2900);
    EXPECT_EQ(loaded.LowStart, -5);
    EXPECT_TRUE(loaded.HighSet && loaded.AlarmRead && loaded.AlarmChanged);
    EXPECT_DOUBLE_EQ(loaded.AlarmDelay, 0.5);
}

TEST_F(DasFile, ShortAndMissingFiles)
{
    QByteArray bytes("\x02\0\0\0", 4);
    QByteArray record(36, '\0');
    qToLittleEndian<int32_t>(1234, record.data());
    // A header with type 2, one whole record with high start 1234, and only 20 of the second
    // record's 36 bytes.
    writeFile(bytes + record + record.left(20));
    model->Channels[1].HighStart = 555;

    model->LoadDasFile();
    EXPECT_EQ(model->AlarmType, 2);
    EXPECT_EQ(model->Channels[0].HighStart, 1234);
    EXPECT_EQ(model->Channels[1].HighStart, 555) << "a record the file does not hold whole";

    QFile::remove(dasPath());
    model->LoadDasFile();
    // With no file the type falls back to 0 and every recorded channel's levels and flags are
    // reset.
    EXPECT_EQ(model->AlarmType, 0);
    for (int channel = 0; channel < 7; ++channel) {
        const channelmodel& c = model->Channels[channel];
        EXPECT_EQ(c.HighStart, Unset);
        EXPECT_EQ(c.HighStop, Unset);
        EXPECT_EQ(c.LowStart, Unset);
        EXPECT_EQ(c.LowStop, Unset);
        EXPECT_FALSE(c.HighSet || c.LowSet || c.AlarmRead || c.AlarmChanged);
    }
}

TEST_F(DasFile, ClampToTheChannelsRange)
{
    struct Case {
        const char* name;
        bool usingEU;
        uint16_t span, maxVal;
        int32_t highStart, highStop, lowStart, lowStop;
        int32_t expectHighStart, expectHighStop, expectLowStart, expectLowStop;
        bool expectHighSet, expectLowSet;
    };
    // With MaxVal 4000 over Span 1000 the expectations use a step of 4: a high stop of 500 becomes
    // 400 − 4 = 396, and a low stop of 50 becomes 100 + 4 = 104. With Span 5000 the step would be
    // below 1, and the expected 399 and 101 show it is raised to 1. The engineering-unit case uses
    // 2000 over 100, a step of 20, so 500 becomes 380.
    const Case cases[] = {
        {"high stop above high start", false, 1000, 4000, 400, 500, 100, 110, 400, 396, 100, 110, true, true},
        {"low stop below low start", false, 1000, 4000, 400, 300, 100, 50, 400, 300, 100, 104, true, true},
        {"high start past full scale", false, 1000, 4000, 4001, 300, 100, 110, Unset, Unset, 100, 110, false, true},
        {"low start below 0", false, 1000, 4000, 400, 300, -1, 10, 400, 300, Unset, Unset, true, false},
        {"step of at least 1", false, 5000, 4000, 400, 450, 100, 50, 400, 399, 100, 101, true, true},
        {"engineering-unit range", true, 100, 2000, 400, 500, 100, 110, 400, 380, 100, 110, true, true},
        {"span 0 is left alone", false, 0, 4000, 5000, 6000, -1, -2, 5000, 6000, -1, -2, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        channelmodel& c = model->Channels[0];
        c.UsingEU = test.usingEU;
        // Range 1 marks the engineering-unit channel.
        c.Range = test.usingEU ? 1 : 5;
        c.EUSpan = test.span;
        c.EUMaxVal = test.maxVal;
        model->Ranges[5].Span = test.span;
        model->Ranges[5].MaxVal = test.maxVal;
        if (test.usingEU)
            model->Ranges[5] = RangeInfoStruct{};
        c.HighStart = test.highStart;
        c.HighStop = test.highStop;
        c.LowStart = test.lowStart;
        c.LowStop = test.lowStop;
        c.HighSet = c.LowSet = 1;

        model->ClampDasAlarms();

        EXPECT_EQ(c.HighStart, test.expectHighStart);
        EXPECT_EQ(c.HighStop, test.expectHighStop);
        EXPECT_EQ(c.LowStart, test.expectLowStart);
        EXPECT_EQ(c.LowStop, test.expectLowStop);
        EXPECT_EQ(bool(c.HighSet), test.expectHighSet);
        EXPECT_EQ(bool(c.LowSet), test.expectLowSet);
    }
}

TEST_F(DasFile, FileThatCannotBeWritten)
{
    // A folder that does not exist, so the file cannot be created.
    marlotHost.dasFolder = folder.filePath("missing");
    EXPECT_FALSE(model->SaveDasFile());
    ASSERT_EQ(marlotHost.messages.size(), 1);
    EXPECT_TRUE(marlotHost.messages[0].contains("K1-77.das"));
}

} // namespace
