// Which files an export writes: separate and shared files for several runs, short and long names, paging by
// lines per file; and what stays on disk when an export fails or is aborted.

#include "ExportCall.h"
#include "SampleFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace {

// Lines of a header file for a logger with two analogue channels.
constexpr int HeaderFileLines = 17; // two analogue channels
// The heading lines at the top of a readings file, before its first set.
constexpr int HeadingLines = 2;

// One parameterized case: the export's arguments and every file it must leave.
struct FilesCase {
    std::string name;
    std::vector<int> setsPerRun;
    int linesPerFile;
    int modeBits;
    std::map<std::string, int> lineCounts; // every file the export must leave, by its CR LF lines
    std::set<std::string> withHeadings;    // readings files that start with the headings
};

std::vector<FilesCase> filesCases()
{
    // A readings file holds the headings plus its sets, 150 sets giving 152 lines; with separate
    // runs the base name is cut to EXPO and given the run number.
    return {
        {"SeparateRuns", {150, 150, 150}, 0, 0,
         {{"EXPO001.x00", HeaderFileLines}, {"EXPO001.x01", 152},
          {"EXPO002.x00", HeaderFileLines}, {"EXPO002.x01", 152},
          {"EXPO003.x00", HeaderFileLines}, {"EXPO003.x01", 152}},
         {"EXPO001.x01", "EXPO002.x01", "EXPO003.x01"}},
        {"SeparateRunsPagesCountAcrossRuns", {150, 150, 150}, 100, 0,
         {{"EXPO001.x00", HeaderFileLines}, {"EXPO001.x01", 102}, {"EXPO001.x02", 50},
          {"EXPO002.x00", HeaderFileLines}, {"EXPO002.x03", 102}, {"EXPO002.x04", 50},
          {"EXPO003.x00", HeaderFileLines}, {"EXPO003.x05", 102}, {"EXPO003.x06", 50}},
         {"EXPO001.x01", "EXPO002.x03", "EXPO003.x05"}},
        {"SeparateRunsAPageFilledAtARunsEndStaysEmpty", {3, 4, 2}, 2, 0,
         {{"EXPO001.x00", HeaderFileLines}, {"EXPO001.x01", 4}, {"EXPO001.x02", 1},
          {"EXPO002.x00", HeaderFileLines}, {"EXPO002.x03", 4}, {"EXPO002.x04", 2}, {"EXPO002.x05", 0},
          {"EXPO003.x00", HeaderFileLines}, {"EXPO003.x06", 4}},
         {"EXPO001.x01", "EXPO002.x03", "EXPO003.x06"}},
        {"OneFileForAllRuns", {150, 150, 150}, 0, 1 << 0,
         {{"EXPORT.x00", HeaderFileLines}, {"EXPORT.x01", 3 * (HeadingLines + 150)}},
         {"EXPORT.x01"}},
        {"PagesOf100For250Sets", {250}, 100, 0,
         {{"EXPORT.x00", HeaderFileLines}, {"EXPORT.x01", 102}, {"EXPORT.x02", 100}, {"EXPORT.x03", 50}},
         {"EXPORT.x01"}},
        {"ExactMultipleLeavesNoEmptyPage", {200}, 100, 0,
         {{"EXPORT.x00", HeaderFileLines}, {"EXPORT.x01", 102}, {"EXPORT.x02", 100}},
         {"EXPORT.x01"}},
        {"LongNamesPaged", {150, 150}, 100, 1 << 3,
         {{"EXPORT 001 (Run information).txt", HeaderFileLines},
          {"EXPORT 001 (Readings) Page 001.txt", 102}, {"EXPORT 001 (Readings) Page 002.txt", 50},
          {"EXPORT 002 (Run information).txt", HeaderFileLines},
          {"EXPORT 002 (Readings) Page 003.txt", 102}, {"EXPORT 002 (Readings) Page 004.txt", 50}},
         {"EXPORT 001 (Readings) Page 001.txt", "EXPORT 002 (Readings) Page 003.txt"}},
    };
}

// Lets gtest print a case by its name, not as bytes.
void PrintTo(const FilesCase& test, std::ostream* out) { *out << test.name; }

class TranslationFiles : public ::testing::TestWithParam<FilesCase> {};

TEST_P(TranslationFiles, WritesEachFileWithItsLines)
{
    const FilesCase& expected = GetParam();
    const QString folder = export_files::freshFolder("files-" + QString::fromStdString(expected.name));
    ExportCall call;
    // The source goes to the temp folder, not the output folder, so contents(folder) lists only
    // exported files.
    call.source = testing_env::writeTempFile("MULTI.DAT", sample_files::multiRunFile(expected.setsPerRun).bytes())
                      .toStdString();
    call.destination = export_files::path(folder, "EXPORT");
    call.linesPerFile = expected.linesPerFile;
    call.modeBits = expected.modeBits;
    ASSERT_EQ(call.run(), 0);

    std::map<std::string, int> lineCounts;
    for (const auto& [name, text] : export_files::contents(folder)) {
        lineCounts[name] = export_files::lineCount(text);
        // A header file is told by "x00" or "information" in its name; every other file is a
        // readings file.
        const bool headerFile = name.find("x00") != std::string::npos || name.find("information") != std::string::npos;
        if (!headerFile) {
            // rfind from position 0 tests for a prefix: a readings file starts with the headings
            // exactly when the case lists it.
            EXPECT_EQ(text.rfind("\"Date\"", 0) == 0, expected.withHeadings.count(name) == 1) << name;
        }
    }
    EXPECT_EQ(lineCounts, expected.lineCounts);
}

INSTANTIATE_TEST_SUITE_P(NamesAndPages, TranslationFiles, ::testing::ValuesIn(filesCases()),
                         [](const auto& info) { return info.param.name; });

TEST(TranslationFiles, SharedHeaderFileKeepsTheLastRun)
{
    const QString folder = export_files::freshFolder("shared-header");
    ExportCall call;
    call.source = testing_env::writeTempFile("MULTI.DAT", sample_files::multiRunFile({3, 4}).bytes()).toStdString();
    call.destination = export_files::path(folder, "EXPORT");
    call.modeBits = 1 << 0;
    ASSERT_EQ(call.run(), 0);
    const std::string header = export_files::read(export_files::path(folder, "EXPORT.x00"));
    // With one shared header file, the run information written last is run 2's, with its 4
    // readings.
    EXPECT_NE(header.find("\"  Run number          : 2\""), std::string::npos);
    EXPECT_NE(header.find("\"  Readings per channel: 4\""), std::string::npos);
}

// Data that end in part of a set: the part is skipped and the next run is read from its own miniheader.
TEST(TranslationFiles, RunDataBeyondWholeSetsAreSkipped)
{
    const QString folder = export_files::freshFolder("partial-set");
    datbuilder::DatFile file = sample_files::multiRunFile({2, 3});
    // One word more than whole sets: half of a two-channel set.
    file.runs[0].readings.push_back(7);
    ExportCall call;
    call.source = testing_env::writeTempFile("PARTIAL.DAT", file.bytes()).toStdString();
    call.destination = export_files::path(folder, "EXPORT");
    call.modeBits = 1 << 0;
    ASSERT_EQ(call.run(), 0);
    // Run 1 gives its headings and 2 sets, run 2 its headings and 3 sets; the stray word shows in
    // neither.
    EXPECT_EQ(export_files::lineCount(export_files::read(export_files::path(folder, "EXPORT.x01"))),
              HeadingLines + 2 + HeadingLines + 3);
}

// A failure drops the files of the run it failed on, its run-text file too: an earlier export of the same names
// stays as it was.
TEST(TranslationFailure, KeepsEarlierExportOfTheSameName)
{
    const QString folder = export_files::freshFolder("failure-keeps-earlier");
    export_files::write(export_files::path(folder, "EXPORT.x00"), "earlier header");
    export_files::write(export_files::path(folder, "EXPORT.x01"), "earlier readings");
    QByteArray damaged = sample_files::coldStoreFile().bytes();
    // Cutting 3 bytes from the end damages the only run; the export must return 24, write nothing
    // and leave the earlier files as they were.
    damaged.chop(3);
    ExportCall call;
    call.source = testing_env::writeTempFile("DAMAGED.DAT", damaged).toStdString();
    call.destination = export_files::path(folder, "EXPORT");

    EXPECT_EQ(call.run(), 24);
    const std::map<std::string, std::string> expected = {{"EXPORT.x00", "earlier header"},
                                                          {"EXPORT.x01", "earlier readings"}};
    EXPECT_EQ(export_files::contents(folder), expected);
}

// Runs in separate files: a second run that is damaged, or cut short after its text, leaves the first run's
// complete files in place and none of its own.
TEST(TranslationFailure, DamagedLaterRunKeepsTheFilesOfTheRunsBeforeIt)
{
    datbuilder::DatFile file = sample_files::multiRunFile({3, 4});
    file.runs[0].text = "First";
    file.runs[1].text = "Second";
    QByteArray wrongMark = file.bytes();
    // The header, two 24-byte channel records and the first run's bytes, ending with its three
    // sets of two 2-byte readings; the byte at this offset is zeroed for the "mark" damage.
    constexpr int SecondMiniheaderOffset = 34 + 2 * 24 + 26 + 5 + 3 * 2 * 2;
    wrongMark[SecondMiniheaderOffset] = 0;
    const struct {
        const char* name;
        QByteArray source;
        int code;
    } damages[] = {{"mark", wrongMark, 20}, {"cut", file.bytes().chopped(1), 24}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        const QString folder = export_files::freshFolder(QString("failure-later-run-") + damage.name);
        ExportCall call;
        call.source = testing_env::writeTempFile("DAMAGED.DAT", damage.source).toStdString();
        call.destination = export_files::path(folder, "EXPORT");

        EXPECT_EQ(call.run(), damage.code);
        const std::map<std::string, std::string> files = export_files::contents(folder);
        // Run 1's header, readings and run-text file, which holds "First"; nothing of run 2 is
        // left.
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(export_files::lineCount(files.at("EXPO001.x00")), HeaderFileLines);
        EXPECT_EQ(export_files::lineCount(files.at("EXPO001.x01")), HeadingLines + 3);
        EXPECT_EQ(files.at("EXPO001.txt"), "First");
    }
}

TEST(TranslationAbort, AbortDuringTheReadingsReturnsMinusOneAndDropsThePage)
{
    const QString folder = export_files::freshFolder("abort");
    export_files::write(export_files::path(folder, "EXPORT.x01"), "earlier readings");
    ExportCall call;
    // 200000 sets make the export long enough to abort while it writes readings.
    call.source = testing_env::writeTempFile("LARGE.DAT", sample_files::multiRunFile({200000}).bytes()).toStdString();
    call.destination = export_files::path(folder, "EXPORT");

    std::atomic<bool> finished{false};
    std::string statusWhileExporting;
    std::thread caller([&] {
        // Waits until progress rises above the struct's starting -5 and 0, or until run has
        // returned; atomic_ref because the library writes progress while this thread reads it.
        while (!finished.load() && std::atomic_ref<int>(call.progress).load() <= 0)
            std::this_thread::yield();
        // The status is read while the export is still running.
        statusWhileExporting = call.statusText;
        std::atomic_ref<bool>(call.abortFlag).store(true);
    });
    const int code = call.run();
    // Set after run returns, so the waiting loop ends even if progress never rose above 0.
    finished = true;
    caller.join();

    EXPECT_EQ(code, -1);
    EXPECT_EQ(statusWhileExporting, "Exporting run 1 of 1...");
    EXPECT_LT(call.progress, 10000);
    // After the abort the status is back to "Idle." and busyFlag is cleared.
    EXPECT_STREQ(call.statusText, "Idle.");
    EXPECT_FALSE(call.busyFlag);
    const std::map<std::string, std::string> expected = {{"EXPORT.x01", "earlier readings"}};
    // The page being written is dropped and no header file is left; the earlier EXPORT.x01 keeps
    // its contents.
    EXPECT_EQ(export_files::contents(folder), expected);
}

} // namespace
