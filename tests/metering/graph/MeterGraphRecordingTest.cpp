// The online graph's readings written as a DAT file and its notes as the notes file: the bytes against the
// layout, and the file read back by the DAT loader and exported by the translation library.

#include "ExportCall.h"
#include "MeterGraphFixtures.h"

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/link/ReadingConversions.h"
#include "kestrum/metering/MeterGraphModel.h"
#include "kestrum/metering/MeterGraphRecording.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace metergraphtest;

namespace {

// Two channels, ten readings three seconds apart; channel 2 open at the fifth.
class MeterGraphRecordingTest : public ::testing::Test {
protected:
    // Readings are stamped Start plus three seconds per index, so the ten readings span 27
    // seconds, and channel 1 climbs by 4 raw units a reading, from 1000 to 1036.
    void SetUp() override
    {
        setUpLogger(logger, {DegC, Humidity});
        graph.Init(logger);
        for (int i = 0; i < 10; ++i) {
            setReadings(logger, {uint16_t(1000 + 4 * i), i == 4 ? readings::MarkerOpen : uint16_t(500)});
            graph.AddReadings(Start + 3 * i * Second);
        }
    }

    TMarlot logger;
    MeterGraphModel graph;
};

// Keeps only the low eight bits of each int, so a layout can be written as it reads, with values
// such as 0xFF or a negative number each taking one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(uint8_t(value)));
    return result;
}

TEST_F(MeterGraphRecordingTest, TwoChannelsAndTenReadingsMakeTheExpectedFile)
{
    QByteArray expected = bytes({'J', 20, 'K', '5', 12, 34, 0x02, 0x37, 0x20, 3, 3, 0, 0, 92, 0, 1, 0, 0, 16, 1});
    expected += bytes({0, DegC, 34, 1, 0x03, 0xE8, 0xFF, 0x38, 0x0F, 0xA0, '\'', 'C', ' ', ' ', ' ', ' '});
    expected += bytes({1, Humidity, 40, 1, 0x03, 0xE8, 0, 0, 0x03, 0xE8, '%', 'R', 'H', ' ', ' ', ' '});
    expected += bytes({0x22, 0x20, 'F', 0, 0xFD, 0x20, 0, 0, 0xFD, 0x20, 's', ' ', ' ', ' ', ' ', ' '});
    expected += bytes({0xB0, 0xFF, 32, 0, 1, 60, 0, 0, 3, 0, 0, 0, 0, 0});
    expected += bytes({0, 0, 12, 9, 12, 25, 27, 0, 12, 9, 12, 25});
    expected += "Tank 3";
    // Each reading row is six bytes: channel 1's raw value low byte first, then channel 2's, then
    // the seconds since the previous reading as two bytes. The first row has 0 seconds and every
    // later row has 3. The fifth row carries 0xFFFC in place of the open marker.
    for (int i = 0; i < 10; ++i) {
        const int first = 1000 + 4 * i;
        const int second = i == 4 ? 0xFFFC : 500;
        const int seconds = i == 0 ? 0 : 3;
        expected += bytes({first & 0xFF, first >> 8, second & 0xFF, second >> 8, seconds, 0});
    }
    // The header is 20 bytes, then three 16-byte channel blocks, 26 more bytes, the six-byte run
    // text and ten six-byte rows: 20 + 48 + 26 + 6 + 60 = 160.
    ASSERT_EQ(expected.size(), 160);
    // Both sides are compared as spaced hex, so a failure shows the byte that differs.
    EXPECT_EQ(meterrecording::meteredRunFile(graph, logger, "Tank 3", 3000).toHex(' '), expected.toHex(' '));
}

TEST_F(MeterGraphRecordingTest, TheFileOpensAndExportsWithItsNotes)
{
    const QString folder = export_files::freshFolder("metered");
    const QString datName = folder + "/METERED.DAT";
    export_files::write(QFile::encodeName(datName).toStdString(),
                        meterrecording::meteredRunFile(graph, logger, "Tank 3", 500).toStdString());
    // The note lies 6 seconds after Start, and its offset is taken from the graph's AxisStart when
    // the notes file is written.
    const std::vector<TNote> notes{TNote{nullptr, Start + 6 * Second, 0, 0, 0, "Pump on", nullptr}};
    export_files::write(QFile::encodeName(meterrecording::notesFileName(datName)).toStdString(),
                        meterrecording::notesFile(notes, graph.AxisStart).toStdString());

    TDATFile1000 dat;
    EXPECT_TRUE(dat.Open(datName, false));
    // An ASSERT here so the export is not run on a file the loader refused.
    ASSERT_EQ(dat.LoadResult(), 0);

    const QString output = folder + "/out";
    QDir().mkpath(output);
    ExportCall call;
    call.source = QFile::encodeName(datName).toStdString();
    call.destination = export_files::path(output, "EXPORT");
    EXPECT_EQ(call.run(), 0);
    const std::string exported = export_files::read(export_files::path(output, "EXPORT.x01"));
    // The DAT bytes hold no note text, so the quoted note in the .x01 output shows that the export
    // found and read the notes file beside the DAT.
    EXPECT_NE(exported.find("\"Pump on\""), std::string::npos) << exported;
}

TEST(MeterGraphRecording, ValuesGoBackToTheNearestRawReading)
{
    struct Case {
        double value;
        int decimal, min, span, maxVal;
        uint16_t raw;
    };
    // The cases fit raw = (value × 10^decimal − min) × maxVal / span, rounded to nearest: 80.0 at
    // one decimal is 800 units, (800 + 200) / 1000 × 4000 = 4000, and −20.0 gives 0. A zero span
    // yields 0 rather than a division.
    const Case cases[] = {
        {0.29, 2, 0, 100, 100, 29},      // 28.999... units
        {80.0, 1, -200, 1000, 4000, 4000}, // the top of the range
        {-20.0, 1, -200, 1000, 4000, 0},
        {5.0, 1, 0, 0, 4000, 0},          // no span
    };
    for (const Case& c : cases)
        EXPECT_EQ(meterrecording::valueToRaw(c.value, c.decimal, c.min, c.span, c.maxVal), c.raw) << c.value;
}

TEST(MeterGraphRecording, NotesLinesCountSecondsFromTheStart)
{
    const double start = Start;
    const std::vector<TNote> notes{
        TNote{nullptr, start + 3723 * Second, 0, 0, 0, "Pump on", nullptr},
        TNote{nullptr, start + 25 * 3600 * Second + 0.5 * Second, 0, 0, 0, "Next day", nullptr},
    };
    // Each line is the seconds since start with three decimals, a comma and space, the text, then
    // CRLF: 3723 s gives "3723.000", and 25 h plus half a second gives "90000.500".
    EXPECT_EQ(meterrecording::notesFile(notes, start), QByteArray("3723.000, Pump on\r\n90000.500, Next day\r\n"));
    // The notes file takes the DAT's path with its extension swapped for "not".
    EXPECT_EQ(meterrecording::notesFileName("/data/run.dat"), QStringLiteral("/data/run.not"));
}

} // namespace
