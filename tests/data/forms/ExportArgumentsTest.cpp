/*
 * Checks the mapping from export settings to the library's arguments, with no dialog involved. It
 * covers the first file name each naming rule produces, checked against what a direct call of the
 * built library writes. It also covers the date order and decimal separator taken from a locale,
 * the fallback for an unknown language index, the texts for result codes, and the round trip of
 * the stored export settings, including their defaults.
 */
#include "DataFormsFixture.h"
#include "ExportCall.h"
#include "SampleFiles.h"
#include "TestEnvironment.h"
#include "kestrum/data/ExportArguments.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QFileInfo>

namespace {

// Adds nothing; the file helpers and the real library setup come from DataFormsFixture.
class ExportArgumentsTest : public DataFormsFixture {};

} // namespace

// The name the dialog expects is the name the library writes, for every naming rule.
TEST_F(ExportArgumentsTest, FirstExportedFileIsTheLibrarysFirstFile)
{
    // model, the two naming flags and rows per file are settings; runs lists the reading count of
    // each run in the sample file; expected is the first file's name inside the folder.
    struct Case {
        int model;
        bool longNames, oneFile;
        int rows;
        std::vector<int> runs;
        const char* expected;
    };
    // For example, long names with rows 0 give "RUNNING (Readings).txt", while 8000 rows add "
    // Page 001"; two runs add a run number, as in "RUNNING 001 (Readings) Page 001.txt".
    const std::vector<Case> cases = {
        {0, false, false, 8000, {3}, "RUNNING.x01"},
        {4, false, false, 8000, {3}, "RUNNING.c01"},
        {0, true, false, 0, {3}, "RUNNING (Readings).txt"},
        {0, true, false, 8000, {3}, "RUNNING (Readings) Page 001.txt"},
        {4, true, false, 8000, {3}, "RUNNING (Readings) Page 001.csv"},
        {3, true, false, 8000, {3}, "RUNNING.s01"},
        {1, false, false, 8000, {3, 2}, "RUNN001.l01"},
        {5, true, false, 8000, {3, 2}, "RUNNING 001 (Readings) Page 001.txt"},
        {2, false, true, 8000, {3, 2}, "RUNNING.s01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ExportSettings settings;
        settings.ExportModel = c.model;
        settings.ExportLongNames = c.longNames;
        settings.ExportFileAmal = c.oneFile;
        settings.ExportRowsInFile = c.rows;
        // Language index 0, with the locale the fixture pinned.
        const ExportArguments mapped = MapExportArguments(settings, 0, QLocale());
        // A fresh folder per case, so a file left by one case cannot satisfy the existence check
        // of the next.
        const QString folder = export_files::freshFolder("names");
        const QString source = writeDat(folder, "source.dat", sample_files::multiRunFile(c.runs));

        // The destination is a prefix with no extension; the library picks the extensions itself,
        // and 0 is its success code.
        ASSERT_EQ(directCall(mapped, source, folder + "/RUNNING").run(), 0);
        // The run count is passed because files from a multi-run source carry a run number in
        // their names.
        const QString first = FirstExportedFile(mapped, folder + "/RUNNING", int(c.runs.size()));
        EXPECT_EQ(first, folder + "/" + c.expected);
        // A matching name is not enough; the library must actually have written that file.
        EXPECT_TRUE(QFileInfo::exists(first));
    }
}

TEST_F(ExportArgumentsTest, LocaleGivesDateOrderAndDecimalSeparator)
{
    struct Case {
        QLocale locale;
        char dateOrder;
        char decimal;
    };
    const std::vector<Case> cases = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, '.'},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), 0, '.'},
        {QLocale(QLocale::German, QLocale::Germany), 0, ','},
        {QLocale(QLocale::Swedish, QLocale::Sweden), 2, ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Default settings, so only the locale differs between cases.
        const ExportArguments mapped = MapExportArguments(ExportSettings(), 0, c.locale);
        EXPECT_EQ(mapped.dateFormat, c.dateOrder);
        EXPECT_EQ(mapped.decimalSeparator, c.decimal);
    }
    // Index 2 passes through unchanged, while 7 falls back to 0.
    EXPECT_EQ(MapExportArguments(ExportSettings(), 2, QLocale()).language, 2);
    EXPECT_EQ(MapExportArguments(ExportSettings(), 7, QLocale()).language, 0);
}

TEST_F(ExportArgumentsTest, ResultTexts)
{
    // Codes include -1 and an unlisted 99, which gets the generic text.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "Export Completed Sucessfully"},
        {5, "Can't find DAT file"},
        {17, "Unknown Marlot type (First byte is not a 'J')"},
        {29, "Scale is reported as 0 in the channel details"},
        {36, "Insufficient disk space"},
        {-1, "USER_TERMINATE"},
        {38, "Couldn't find Multicube.ini. Please contact your vendor"},
        {33, "Exported filename invalid"}, // the run-text file's codes are those of any export file
        {99, "Unknown Error."},
    };
    // The code is streamed with the failure, so a mismatch names its case.
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ExportResultText(code), text) << code;
}

TEST_F(ExportArgumentsTest, SettingsKeepTheirDefaultsWhenMissing)
{
    ExportSettings read;
    read.ReadExportSettings(); // no Settings key
    ExportSettings expected;
    // The default path depends on the program's folder, so it is compared with a fresh default
    // rather than a literal.
    expected.ExportPath = platform::programDir();
    EXPECT_EQ(read.ExportPath, expected.ExportPath);
    EXPECT_EQ(read.ExportRowsInFile, 8000);
    EXPECT_TRUE(read.AutoExport);

    // Only these two keys are stored, so ExportNumericDate and ExportColSep must keep their
    // defaults.
    writeSetting("ExportModel", 4);
    writeSetting("ExportDateTime", 0);
    read.ReadExportSettings();
    EXPECT_EQ(read.ExportModel, 4);
    EXPECT_FALSE(read.ExportDateTime);
    EXPECT_TRUE(read.ExportNumericDate);
    EXPECT_EQ(read.ExportColSep, 0) << "a tab, as Excel takes";

    ExportSettings written;
    written.ExportPath = "/exports";
    written.ExportColSep = 2;
    written.OpenExcel = true;
    written.AutoExport = false;
    // Writing must succeed, and reading it back replaces every value the earlier reads left.
    ASSERT_TRUE(written.WriteExportSettings());
    read.ReadExportSettings();
    EXPECT_EQ(read.ExportPath, "/exports");
    EXPECT_EQ(read.ExportColSep, 2);
    EXPECT_TRUE(read.OpenExcel);
    EXPECT_FALSE(read.AutoExport);
}
