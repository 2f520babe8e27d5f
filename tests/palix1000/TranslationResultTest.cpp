// Result codes of Ml1000Trans for bad arguments and damaged files, the flags it leaves, and AddOne.

#include "ExportCall.h"
#include "FileSizeLimit.h"
#include "SampleFiles.h"
#include "TestEnvironment.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

using datbuilder::DatFile;

// The cold-store file is a 34-byte header, two 24-byte records, then the miniheader at byte 82.
constexpr int MiniheaderOffset = 34 + 2 * 24;
// Offset of the header byte that holds the number of runs; zeroing it gives code 16.
constexpr int RunCountOffset = 19;

QByteArray coldStoreBytes() { return sample_files::coldStoreFile().bytes(); }

// Edits a DatFile model before encoding, for damage that must keep the file's layout valid.
QByteArray changedFile(const std::function<void(DatFile&)>& change)
{
    DatFile file = sample_files::coldStoreFile();
    change(file);
    return file.bytes();
}

// One failing export. An empty source means no file is written, and arguments changes the
// ExportCall fields from their defaults.
struct ResultCase {
    std::string name;
    int expectedCode;
    QByteArray source; // empty: no source file
    std::function<void(ExportCall&)> arguments = [](ExportCall&) {};
};

// Byte edits on the encoded file: the miniheader mark, the first byte and the run count.
std::vector<ResultCase> resultCases()
{
    QByteArray wrongMark = coldStoreBytes();
    wrongMark[MiniheaderOffset] = 0;
    QByteArray notDat = coldStoreBytes();
    notDat[0] = 'X';
    QByteArray noRuns = coldStoreBytes();
    noRuns[RunCountOffset] = 0;
    return {
        {"ArgumentSeventeenTwo", 23, coldStoreBytes(), [](ExportCall& c) { c.customLines = 2; }},
        {"LanguageThree", 23, coldStoreBytes(), [](ExportCall& c) { c.language = 3; }},
        {"DateFormatFive", 23, coldStoreBytes(), [](ExportCall& c) { c.dateFormat = 5; }},
        {"SeparatorZero", 23, coldStoreBytes(), [](ExportCall& c) { c.separator = 0; }},
        {"TypeLetterZero", 23, coldStoreBytes(), [](ExportCall& c) { c.typeLetter = 0; }},
        {"CustomLinesWithoutPrefix", 23, coldStoreBytes(), [](ExportCall& c) { c.customLines = 1; }},
        {"FixedLayoutWithLetterX", 37, coldStoreBytes(), [](ExportCall& c) { c.modeBits = 1 << 4; }},
        {"MissingSource", 5, {}},
        {"FirstByteNotJ", 17, notDat},
        {"HeaderCutShort", 13, coldStoreBytes().left(10)},
        {"ChannelRecordCutShort", 14, coldStoreBytes().left(34 + 30)},
        {"NoRuns", 16, noRuns},
        {"NoLoggedChannel", 15, changedFile([](DatFile& f) { f.channels[0].range = f.channels[1].range = 0; })},
        {"MaxValZero", 28, changedFile([](DatFile& f) { f.channels[1].maxVal = 0; })},
        {"MaxValZeroInAnUnloggedRecord", 28, changedFile([](DatFile& f) {
             f.channels[1].maxVal = 0;
             f.channels[1].range = 0;
         })},
        {"ScaleZero", 29, changedFile([](DatFile& f) { f.channels[0].span = 0; })},
        {"MiniheaderCutShort", 19, coldStoreBytes().left(MiniheaderOffset + 10)},
        {"MiniheaderMarkWrong", 20, wrongMark},
        {"ReadingSetCutShort", 24, coldStoreBytes().chopped(1)},
        {"DateFormatFourAtTheFirstDate", 27, coldStoreBytes(), [](ExportCall& c) { c.dateFormat = 4; }},
        {"CustomLinesOnAnAnalogueChannel", 38, coldStoreBytes(),
         [](ExportCall& c) {
             c.customLines = 1;
             c.customPrefix = "P";
         }},
        {"RunTextFolderMissing", 33, coldStoreBytes(),
         [](ExportCall& c) { c.destination += "/no-such-folder/EXPORT"; }},
        {"DestinationFolderMissing", 10, changedFile([](DatFile& f) { f.runs[0].text.clear(); }),
         [](ExportCall& c) { c.destination += "/no-such-folder/EXPORT"; }},
        {"AbortedBeforeTheStart", -1, coldStoreBytes(), [](ExportCall& c) { c.abortFlag = true; }},
    };
}

void PrintTo(const ResultCase& test, std::ostream* out) { *out << test.name; }

class TranslationResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(TranslationResults, ReturnsItsCodeAndLeavesNoPartialFile)
{
    const ResultCase& test = GetParam();
    const QString folder = export_files::freshFolder("result-" + QString::fromStdString(test.name));
    ExportCall call;
    // The source lies in the checked folder, so the leftover-file loop must allow SOURCE.DAT. For
    // the missing-source case nothing is written at that path.
    call.source = export_files::path(folder, "SOURCE.DAT");
    if (!test.source.isEmpty())
        export_files::write(call.source, test.source.toStdString());
    call.destination = export_files::path(folder, "EXPORT");
    test.arguments(call);

    EXPECT_EQ(call.run(), test.expectedCode);
    // Only the source and the run-text file may remain. No header or readings file may be left,
    // whatever the code.
    for (const auto& [name, text] : export_files::contents(folder))
        EXPECT_TRUE(name == "SOURCE.DAT" || name == "EXPORT.txt") << name << " left behind";
    // Codes 23 and 37 come from the argument check: the status reads "Error checking..." and
    // progress keeps its starting -5. Every other code goes through the run and resets the status
    // and busy flag.
    if (test.expectedCode == 23 || test.expectedCode == 37) {
        EXPECT_STREQ(call.statusText, "Error checking...");
        EXPECT_EQ(call.progress, -5) << "the check fails before progress is touched";
    } else {
        EXPECT_STREQ(call.statusText, "Idle.");
        EXPECT_FALSE(call.busyFlag);
        // An abort set before the start still leaves "Idle." and not busy, but progress is never
        // set to 10000.
        EXPECT_EQ(call.progress, test.expectedCode == -1 ? -5 : 10000);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, TranslationResults, ::testing::ValuesIn(resultCases()),
                         [](const auto& info) { return info.param.name; });

// A file that cannot be written is left as the current file, with the system's error number for the caller.
TEST(TranslationResults, AnExportFileThatCannotBeWrittenIsNamedWithTheSystemsError)
{
    const QString folder = export_files::freshFolder("output-errors");
    const std::string source = export_files::path(folder, "SOURCE.DAT");
    export_files::write(source, coldStoreBytes().toStdString());
    const struct {
        const char* name;
        std::string destination;
        // File-size room for the run: 4 bytes makes the first export file fail with EFBIG.
        rlim_t room;
        int code;
        std::string file;
        int error;
    } cases[] = {
        {"folder missing", export_files::path(folder, "gone/EXPORT"), RLIM_INFINITY, 33,
         export_files::path(folder, "gone/EXPORT.txt"), ENOENT},
        {"disk full", export_files::path(folder, "EXPORT"), 4, 12, export_files::path(folder, "EXPORT.x00"), EFBIG},
        {"written", export_files::path(folder, "EXPORT"), RLIM_INFINITY, 0, export_files::path(folder, "EXPORT.x01"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportCall call;
        call.source = source;
        call.destination = c.destination;
        {
            // The size limit holds only inside this block, so the checks that follow and the next
            // case run without it.
            const FileSizeLimit disk{c.room};
            EXPECT_EQ(call.run(), c.code);
        }
        EXPECT_EQ(std::string(call.currentFileName), c.file);
        // The error number is read through the library's own function. After the successful case
        // it is 0.
        EXPECT_EQ(ExportCall::lastErrorFunction()(), c.error);
    }
}

TEST(TranslationResults, MissingPointersFailTheCheck)
{
    const std::string source = testing_env::writeTempFile("NULLS.DAT", coldStoreBytes()).toStdString();
    const std::string destination = export_files::path(export_files::freshFolder("nulls"), "EXPORT");
    const Ml1000TransFunction translate = ExportCall::translateFunction();
    int progress = 0;
    char status[50] = {};
    bool abortFlag = false;
    bool busy = false;
    char fileName[256] = {};
    // Null progress with language 0 still returns 23 and still writes the status.
    EXPECT_EQ(translate(source.c_str(), destination.c_str(), 'x', 0, 0, 0, 0, 0, ',', nullptr, status, &abortFlag,
                        &busy, fileName, '.', nullptr, 0),
              23);
    EXPECT_STREQ(status, "Error checking...");
    // Null source with language 1 gives the check-failure status "Erreur checking...".
    EXPECT_EQ(translate(nullptr, destination.c_str(), 'x', 1, 0, 0, 0, 0, ',', &progress, status, &abortFlag, &busy,
                        fileName, '.', nullptr, 0),
              23);
    EXPECT_STREQ(status, "Erreur checking...");
    // A null status buffer returns 23 with nothing to write into.
    EXPECT_EQ(translate(source.c_str(), destination.c_str(), 'x', 2, 0, 0, 0, 0, ',', &progress, nullptr,
                        &abortFlag, &busy, fileName, '.', nullptr, 0),
              23);
    // Zero in the argument after the file-name buffer, where the others pass '.', also fails the
    // check.
    EXPECT_EQ(translate(source.c_str(), destination.c_str(), 'x', 0, 0, 0, 0, 0, ',', &progress, status, &abortFlag,
                        &busy, fileName, 0, nullptr, 0),
              23);
}

// AddOne keeps its own count, which may already be past zero from earlier calls, so only steps
// from the first result are checked. A non-null counter is incremented too: 40 becomes 42 after
// two calls. A null pointer still advances the library's count.
TEST(AddOne, CountsInTheLibraryAndInTheCallersCounter)
{
    const AddOneFunction addOne = ExportCall::addOneFunction();
    int counter = 40;
    const int first = addOne(&counter);
    EXPECT_EQ(addOne(&counter), first + 1);
    EXPECT_EQ(counter, 42);
    EXPECT_EQ(addOne(nullptr), first + 2);
}

} // namespace
