// The export files of a small two-channel, three-set DAT file, byte for byte, in each date format and with each
// mode bit; languages, separators, the reading rules and a file whose runs were joined.

#include "DatBuilder.h"
#include "ExportCall.h"
#include "SampleFiles.h"
#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>

namespace {

using namespace datbuilder;
using namespace sample_files;

// Ends every line with CR LF, the last one included, so each expected file text built here ends in
// a line break and an empty list gives an empty string. The export is compared byte for byte, so
// the line ends must match exactly.
std::string crlf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Builds the expected header-file text of the cold-store export. Only the start, finish, recording
// interval and readings-per-channel lines vary; the logger, run and alarm lines are fixed. The
// defaults match the plain file, with sets one minute apart and three of them. The joined-file
// test overrides them with "00:00:00" and "6".
std::string headerFile(const std::string& start, const std::string& finish, const std::string& interval = "00:01:00",
                       const std::string& sets = "3")
{
    return crlf({
        R"("Data transferred from Logger")",
        R"("Data file -","COLD")",
        R"("Logger details:")",
        R"("  Logger number       : K10512345")",
        R"("  Logger type         : 1000 series")",
        R"("")",
        R"("Run details:")",
        R"("  Run number          : 1")",
        R"("  Channels used       : 2")",
        "\"  Recording interval  : " + interval + "\"",
        R"("  Recording period    :")",
        "\"             Start    : " + start + "\"",
        "\"            Finish    : " + finish + "\"",
        "\"  Readings per channel: " + sets + "\"",
        R"("  Alarm Information ")",
        R"("    Channel 1 ","  High Start:30.0","   High Stop:28.0","  Low Stop:Not set","  Low Start:Not set")",
        R"("    Channel 3 ","  High Start:Not set","   High Stop:Not set","  Low Stop:Not set","  Low Start:Not set")",
    });
}

// Two heading lines shared by most cases: the column names, then a units row whose date and time
// cells are empty strings.
const std::string TwoColumnHeadings = crlf({R"("Date","Time","Chan 1","Chan 3")", "\"\",\"\",\"\xB0" "C\",\"%RH\""});
const std::array<std::string, 3> Times = {"04:05:06", "04:06:06", "04:07:06"};
// Tails appended after the quoted date and time, each with its leading comma. Markers such as
// "High", "Low" and "Open" stand quoted where a number would be, and the space in " 45" is part of
// the compared bytes.
const std::array<std::string, 3> Values = {",20.0, 45", R"(,-15.0,"High")", R"(,"Low","Open")"};

// Three reading lines that differ from case to case only in the date string, so one helper serves
// every date format.
std::string twoColumnLines(const std::string& date)
{
    std::string lines;
    for (int i = 0; i < 3; ++i)
        lines += crlf({"\"" + date + "\",\"" + Times[i] + "\"" + Values[i]});
    return lines;
}

// One export and its whole expected result: the folder contents as a map from file name to exact
// text, compared against what the export leaves.
struct OutputCase {
    std::string name;
    char typeLetter;
    int dateFormat;
    int modeBits;
    std::map<std::string, std::string> files;
};

// The short-name layout for letter 'x': header in ".x00", readings in ".x01" and the run text
// "Cold store" in ".txt". The date appears both in the header's start and finish and in every
// reading line.
std::map<std::string, std::string> shortNameFiles(const std::string& date)
{
    return {{"EXPORT.x00", headerFile(date + " 04:05:06", date + " 04:07:06")},
            {"EXPORT.x01", TwoColumnHeadings + twoColumnLines(date)},
            {"EXPORT.txt", "Cold store"}};
}

std::vector<OutputCase> outputCases()
{
    // Header with a day/month/year date, shared by the later cases that keep date format 0.
    const std::string header = headerFile("01/02/03 04:05:06", "01/02/03 04:07:06");
    // Formats 0 to 3 write the same day in four orders: "01/02/03", "02/01/03", "03/02/01" and
    // "01-Feb-03". Mode bit 0 on this single-run file gives the same files as format 0 alone.
    std::vector<OutputCase> cases = {
        {"DayMonthYear", 'x', 0, 0, shortNameFiles("01/02/03")},
        {"MonthDayYear", 'x', 1, 0, shortNameFiles("02/01/03")},
        {"YearMonthDay", 'x', 2, 0, shortNameFiles("03/02/01")},
        {"DayMonthNameYear", 'x', 3, 0, shortNameFiles("01-Feb-03")},
        {"OneFileForAllRuns", 'x', 0, 1 << 0, shortNameFiles("01/02/03")},
    };
    // Bit 1 inserts a "Seconds" column counted from the first set, with two decimals: 0.00, 60.00
    // and 120.00 for sets one minute apart. The header is unchanged.
    cases.push_back({"ElapsedTimeColumn", 'x', 0, 1 << 1,
                     {{"EXPORT.x00", header},
                      {"EXPORT.x01",
                       crlf({R"("Date","Time","Elapsed time","Chan 1","Chan 3")",
                             "\"\",\"\",\"Seconds\",\"\xB0" "C\",\"%RH\"",
                             R"("01/02/03","04:05:06",0.00,20.0, 45)",
                             R"("01/02/03","04:06:06",60.00,-15.0,"High")",
                             R"("01/02/03","04:07:06",120.00,"Low","Open")"})},
                      {"EXPORT.txt", "Cold store"}}});
    // Bit 2 merges date and time into one quoted cell, so the units row loses one empty cell.
    cases.push_back({"DateAndTimeInOneColumn", 'x', 0, 1 << 2,
                     {{"EXPORT.x00", header},
                      {"EXPORT.x01",
                       crlf({R"("Date and time","Chan 1","Chan 3")", "\"\",\"\xB0" "C\",\"%RH\"",
                             R"("01/02/03 04:05:06",20.0, 45)", R"("01/02/03 04:06:06",-15.0,"High")",
                             R"("01/02/03 04:07:06","Low","Open")"})},
                      {"EXPORT.txt", "Cold store"}}});
    // Bit 3 swaps the extensions for a parenthesised role and ".txt". The contents are the same as
    // in the short-name layout.
    cases.push_back({"LongNames", 'x', 0, 1 << 3,
                     {{"EXPORT (Run information).txt", header},
                      {"EXPORT (Readings).txt", TwoColumnHeadings + twoColumnLines("01/02/03")},
                      {"EXPORT (Run text).txt", "Cold store"}}});
    // With letter 'c' all three long names end in ".csv", the run-text file included, where 'x'
    // gave ".txt".
    cases.push_back({"LongNamesCsv", 'c', 0, 1 << 3,
                     {{"EXPORT (Run information).csv", header},
                      {"EXPORT (Readings).csv", TwoColumnHeadings + twoColumnLines("01/02/03")},
                      {"EXPORT (Run text).csv", "Cold store"}}});
    // The fixed layout clears the elapsed-time, one-column and long-name bits and always dates the header
    // file's start and finish by day, month name and year.
    cases.push_back({"FixedLayout", 's', 0, (1 << 4) | (1 << 3) | (1 << 2) | (1 << 1),
                     {{"EXPORT.s00", headerFile("01-Feb-03 04:05:06", "01-Feb-03 04:07:06")},
                      {"EXPORT.s01", crlf({"\"Date\",\"Time\",\"Ch1 \xB0" "C\",\"Ch3 %RH\""}) +
                                         twoColumnLines("01/02/03")},
                      {"EXPORT.txt", "Cold store"}}});
    return cases;
}

// Google Test prints a parameter through this overload, so a failure shows only the case name and
// not the whole expected file map.
void PrintTo(const OutputCase& test, std::ostream* out) { *out << test.name; }

class TranslationOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(TranslationOutput, WritesTheExpectedFilesByteForByte)
{
    const OutputCase& expected = GetParam();
    // A fresh folder per case, so contents() sees only the files of this one export.
    const QString folder = export_files::freshFolder("output-" + QString::fromStdString(expected.name));
    ExportCall call;
    // The source file name reaches the output: the header's data-file line reads "COLD" because
    // the file is written as COLD.DAT.
    call.source = testing_env::writeTempFile("COLD.DAT", coldStoreFile().bytes()).toStdString();
    call.destination = export_files::path(folder, "EXPORT");
    call.typeLetter = expected.typeLetter;
    call.dateFormat = static_cast<char>(expected.dateFormat);
    call.modeBits = expected.modeBits;

    // ASSERT stops the test before comparing files when the export returned an error.
    ASSERT_EQ(call.run(), 0);
    EXPECT_EQ(export_files::contents(folder), expected.files);
    // After a successful run, progress ends at 10000, the status reads "Idle." and the busy flag
    // is cleared.
    EXPECT_EQ(call.progress, 10000);
    EXPECT_STREQ(call.statusText, "Idle.");
    EXPECT_FALSE(call.busyFlag);
}

// The name generator turns each case name into the test name, so every name must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P(DateFormatsAndModeBits, TranslationOutput, ::testing::ValuesIn(outputCases()),
                         [](const auto& info) { return info.param.name; });

// Exports the cold-store file (or another) and returns the readings and header files of a single-run export.
struct SingleRunExport {
    // The folder and the temporary source file both take the given name, so the header's data-file
    // line shows that name (see the separators test). The default readingsName and headerName are
    // the short names, so a test that switches to long names must set them before reading.
    explicit SingleRunExport(const std::string& name, const DatFile& file = coldStoreFile())
        : folder(export_files::freshFolder(QString::fromStdString(name)))
    {
        call.source = testing_env::writeTempFile(QString::fromStdString(name) + ".DAT", file.bytes()).toStdString();
        call.destination = export_files::path(folder, "EXPORT");
    }
    int run() { return call.run(); }
    std::string readings() const { return export_files::read(export_files::path(folder, readingsName)); }
    std::string header() const { return export_files::read(export_files::path(folder, headerName)); }

    QString folder;
    ExportCall call;
    std::string readingsName = "EXPORT.x01";
    std::string headerName = "EXPORT.x00";
};

// Language 1 with bits 3 and 1 translates the long file names, the headings, the units word of the
// elapsed column, the markers and the status text. The numbers stay as they are.
TEST(TranslationLanguages, FrenchNamesHeadingsMarkersAndStatus)
{
    SingleRunExport exported("french");
    exported.call.language = 1;
    exported.call.modeBits = (1 << 3) | (1 << 1);
    // The readings and run-text names are translated, while the header file's name reads "Session
    // information".
    exported.readingsName = "EXPORT (Relevés).txt";
    exported.headerName = "EXPORT (Session information).txt";
    ASSERT_EQ(exported.run(), 0);
    EXPECT_EQ(exported.readings(),
              crlf({"\"Date\",\"Heure\",\"Temps Ecoul\xE9\",\"Can 1\",\"Can 3\"",
                    "\"\",\"\",\"Secondes\",\"\xB0" "C\",\"%RH\"", R"("01/02/03","04:05:06",0.00,20.0, 45)",
                    R"("01/02/03","04:06:06",60.00,-15.0,"Haute")",
                    R"("01/02/03","04:07:06",120.00,"Basse","Ouvrir")"}));
    // The alarm labels in the header are translated too; the values 30.0 and 28.0 are unchanged.
    EXPECT_NE(exported.header().find("\"    Channel 1 \",\"  D\xE9" "but Haute:30.0\",\"  Arr\xEA" "t Haute:28.0\""),
              std::string::npos);
    EXPECT_TRUE(QFile::exists(exported.folder + "/EXPORT (Texte Session).txt"));
    EXPECT_STREQ(exported.call.statusText, "Repos.");
}

TEST(TranslationLanguages, GermanHeaderMarkersAndStatus)
{
    DatFile file = coldStoreFile();
    // Appends a fourth set (Dummy on channel 1, 45 on channel 3), so the German no-data marker
    // shows up in the readings.
    file.runs[0].readings.insert(file.runs[0].readings.end(), {Dummy, 45});
    SingleRunExport exported("german", file);
    exported.call.language = 2;
    exported.call.modeBits = 1 << 2;
    ASSERT_EQ(exported.run(), 0);
    const std::string readings = exported.readings();
    EXPECT_EQ(readings.substr(0, readings.find("\r\n")), R"("Datum und Uhrzeit","Kan 1","Kan 3")");
    EXPECT_NE(readings.find(R"(-15.0,"Hoch")"), std::string::npos);
    EXPECT_NE(readings.find(R"("Unter","Offen")"), std::string::npos);
    // The Dummy reading prints as a quoted marker in the channel 1 cell, followed by channel 3's
    // padded value.
    EXPECT_NE(readings.find(R"("Keine Daten", 45)"), std::string::npos);
    const std::string header = exported.header();
    EXPECT_EQ(header.substr(0, header.find("\r\n")), "\"Messwerte \xDC" "bertragen von Marlot\"");
    // An alarm that is not set keeps the English "Not set" text even in German.
    EXPECT_NE(header.find(R"("  Oberen startwert:30.0","  Oberen stoppwert:28.0","  Unteren stoppwert:Not set")"),
              std::string::npos);
    EXPECT_STREQ(exported.call.statusText, "Warte.");
}

TEST(TranslationSeparators, ColumnAndDecimalSeparatorsApplyToReadingLines)
{
    SingleRunExport exported("separators");
    // The column separator applies to header lines as well as readings (see the next checks). The
    // decimal separator reaches only channel values: -15.0 becomes -15,0, but the elapsed 60.00
    // keeps its point.
    exported.call.separator = ';';
    exported.call.decimalSeparator = ',';
    exported.call.modeBits = 1 << 1;
    ASSERT_EQ(exported.run(), 0);
    EXPECT_NE(exported.readings().find(R"("01/02/03";"04:06:06";60.00;-15,0;"High")"), std::string::npos);
    EXPECT_NE(exported.header().find(R"("Data file -";"separators")"), std::string::npos);
    EXPECT_NE(exported.header().find(R"("    Channel 1 ";"  High Start:30.0")"), std::string::npos);
    // After success, currentFileName is left naming the readings file.
    EXPECT_EQ(exported.call.currentFileName, export_files::path(exported.folder, "EXPORT.x01"));
}

// A file as the join of runs leaves it: an added time channel, a zero-time row of Dummy readings for a gap of
// 100 seconds and one wrap row for a gap of 64840 seconds.
TEST(TranslationJoinedFile, DummySetsExportAsNoDataAndWrapRowsOnlyAdvanceTheTime)
{
    DatFile file = coldStoreFile();
    // The added time channel gets no column: the expected headings stay TwoColumnHeadings. Its
    // reading in each set is the seconds to add to the previous set's time.
    const ChannelRecord timeChannel{.number = 2, .range = 3, .type = 'F', .decimal = 0, .span = MaxTime, .min = 0,
                                    .maxVal = MaxTime, .units = "secs", .alarms = {0, 0, 0, 0}};
    file.channels.push_back(timeChannel);
    // End fields run seconds, minutes, hours, day, month, year, giving the header's finish of
    // 01/02/03 22:08:26.
    file.runs[0].end = {26, 8, 22, 1, 2, 3};
    // Each inner list is one set: channel 1, channel 3, time channel. Traced: 04:05:06, then +60
    // gives 04:06:06, the Dummy row adds 0 and prints "No Data", and +100 gives 04:07:46. The wrap
    // row prints nothing, but its MaxTime plus the next row's 40 adds 64840 s, giving 22:08:26.
    file.runs[0].readings = interleaved({{400, 45, 0}, {410, 46, 60}, {Dummy, Dummy, 0}, {420, 47, 100},
                                         {Dummy, Dummy, MaxTime}, {430, 48, 40}});
    SingleRunExport exported("joined", file);
    // Rewrites the source as COLD.DAT so the header's data-file line reads "COLD" as headerFile
    // expects, not "joined".
    exported.call.source = testing_env::writeTempFile("COLD.DAT", file.bytes()).toStdString();
    ASSERT_EQ(exported.run(), 0);
    EXPECT_EQ(exported.readings(), TwoColumnHeadings + crlf({
                                                           R"("01/02/03","04:05:06",20.0, 45)",
                                                           R"("01/02/03","04:06:06",21.0, 46)",
                                                           R"("01/02/03","04:06:06","No Data","No Data")",
                                                           R"("01/02/03","04:07:46",22.0, 47)",
                                                           R"("01/02/03","22:08:26",23.0, 48)",
                                                       }));
    // All six sets count as readings, the Dummy and wrap rows included, and the interval reads
    // 00:00:00.
    EXPECT_EQ(exported.header(), headerFile("01/02/03 04:05:06", "01/02/03 22:08:26", "00:00:00", "6"));
}

struct ReadingRuleCase {
    std::string name;
    DatFile file;
    std::string expectedText; // found in the readings file, or in the header file when inHeader
    bool inHeader = false;
};

// Applies the change to the first channel record and replaces run 0's readings with the given
// sets, one inner list per set.
DatFile withFirstChannel(const std::function<void(ChannelRecord&)>& change,
                         const std::vector<std::vector<std::uint16_t>>& sets)
{
    DatFile file = coldStoreFile();
    change(file.channels[0]);
    file.runs[0].readings = interleaved(sets);
    return file;
}

std::vector<ReadingRuleCase> readingRuleCases()
{
    std::vector<ReadingRuleCase> cases;
    // The Unset code gets no marker; it is scaled like any reading. Channel 3's 1 prints padded as
    // "  1".
    cases.push_back({"UnsetCodePrintsItsValue", withFirstChannel([](ChannelRecord&) {}, {{Unset, 1}}), "6524.3,  1"});
    // Only the low byte of 0x12B5 shows: 0xB5 prints as the eight digits 10110101, one per input.
    // The leading time cell anchors the match at the start of the values.
    cases.push_back({"EventChannelPrintsEightInputs",
                     withFirstChannel([](ChannelRecord& c) { c.type = '='; }, {{0x12B5, 1}}),
                     R"("04:05:06",  1,10110101)"});
    // With type '<' the reading 1234 prints unscaled.
    cases.push_back({"CountChannelPrintsRawCounts",
                     withFirstChannel([](ChannelRecord& c) { c.type = '<'; c.decimal = 0; }, {{1234, 1}}),
                     R"("04:05:06",  1,1234)"});
    // -20.0 to 480.0 in steps of 0.125: 1058 is 112.25 and 6 is -19.25, exact halves.
    const auto halfSteps = [](ChannelRecord& c) {
        c.span = 5000;
        c.maxVal = 4000;
    };
    cases.push_back({"ExactHalfRoundsAwayFromZero", withFirstChannel(halfSteps, {{1058, 1}}), R"("04:05:06",112.3,  1)"});
    cases.push_back({"NegativeExactHalfRoundsAwayFromZero", withFirstChannel(halfSteps, {{6, 1}}),
                     R"("04:05:06",-19.3,  1)"});
    // A record with range 0 between the two channels adds no column and takes no reading, so the
    // line still shows channel 1 and channel 3's values.
    DatFile unlogged = coldStoreFile();
    unlogged.channels.insert(unlogged.channels.begin() + 1, ChannelRecord{.number = 1, .range = 0, .units = "V"});
    cases.push_back({"UnloggedRecordHasNoColumnAndNoReading", unlogged, R"("04:05:06",20.0, 45)"});
    DatFile tenths = coldStoreFile();
    tenths.timeExponent = 0xFF;
    tenths.runs[0].logInterval = 600;
    // With this time exponent, logInterval 600 is read as tenths of a second: 60 s prints as
    // "00:01:0.000".
    cases.push_back({"TenthsOfSecondsInterval", tenths, "\"  Recording interval  : 00:01:0.000\"", true});
    DatFile leapDay = coldStoreFile(); // year 00 is 2000, a leap year; 1900 would have moved the day to 1 March
    leapDay.runs[0].start = {0, 0, 12, 29, 2, 0};
    cases.push_back({"YearsBelow70Are2000s", leapDay, "Start    : 29/02/00 12:00:00\"", true});
    DatFile shortRecords = coldStoreFile();
    // With 16-byte channel records every alarm prints "Not set", though the cold-store file sets
    // channel 1's high alarms.
    shortRecords.recordLength = 16;
    cases.push_back({"ShortRecordsHaveNoAlarms", shortRecords,
                     R"("    Channel 1 ","  High Start:Not set","   High Stop:Not set",)", true});
    DatFile setAlarms = coldStoreFile();
    // A pair prints "Not set" only when both words are NotSet. Here the high pair has one, so that
    // word is scaled like a reading (6533.5). With this channel, 0 is -20.0 and 700 is 50.0.
    setAlarms.channels[0].alarms = {NotSet, 0, 700, 0xFFF0};
    cases.push_back({"AnyWordsButTwoNotSetMakeASetPair", setAlarms,
                     R"("  High Start:6533.5","   High Stop:-20.0","  Low Stop:50.0","  Low Start:6532.0")", true});
    return cases;
}

void PrintTo(const ReadingRuleCase& test, std::ostream* out) { *out << test.name; }

class TranslationReadingRules : public ::testing::TestWithParam<ReadingRuleCase> {};

TEST_P(TranslationReadingRules, ExportShowsTheRule)
{
    const ReadingRuleCase& rule = GetParam();
    SingleRunExport exported("rule-" + rule.name, rule.file);
    ASSERT_EQ(exported.run(), 0);
    const std::string text = rule.inHeader ? exported.header() : exported.readings();
    // On failure the whole searched text is printed, to show what the export wrote instead.
    EXPECT_NE(text.find(rule.expectedText), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Rules, TranslationReadingRules, ::testing::ValuesIn(readingRuleCases()),
                         [](const auto& info) { return info.param.name; });

TEST(TranslationCustomLines, PrefixAndPositionLettersReplaceDateAndHeadings)
{
    DatFile file = coldStoreFile();
    // Custom lines need channel 1 of type '2'; on an analogue channel they fail with code 38 (see
    // TranslationResultTest).
    file.channels[0].type = '2';
    SingleRunExport exported("custom", file);
    exported.call.customPrefix = "PX";
    exported.call.customLines = 1;
    ASSERT_EQ(exported.run(), 0);
    // Each line is the prefix, a quoted position letter ("P" on the first set, "C" after), then
    // the channels in reverse order. There is no date, no time and no heading.
    EXPECT_EQ(exported.readings(), crlf({R"(PX"P", 45,20.0)", R"(PX"C","High",-15.0)", R"(PX"C","Open","Low")"}));
}

} // namespace
