/*
 * Checks platform::SharedLibrary, which maps DLL file names to lib*.so files and loads them. The
 * fixture points the search folder at the folder of the built tiny library and clears it
 * afterwards, so each test starts from the same search folder. One test maps names, one loads a
 * library and looks up its exports, and one checks the error codes for a missing and a broken
 * library.
 */
#include "platform/SharedLibrary.h"
#include "platform/Paths.h"

#include "TestEnvironment.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using platform::SharedLibrary;

namespace {

class SharedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { SharedLibrary::setSearchDirForTesting(QFileInfo(QStringLiteral(TINY_LIBRARY_FILE)).absolutePath()); }
    void TearDown() override { SharedLibrary::setSearchDirForTesting({}); }
};

} // namespace

TEST_F(SharedLibraryTest, FileNamesMapToTheLibrariesBesideTheProgram)
{
    // With no search folder set, bare names resolve beside the program, the extension is matched
    // regardless of case, and a name with a folder keeps that folder.
    SharedLibrary::setSearchDirForTesting({});
    EXPECT_EQ(SharedLibrary::fileFor("Palix1000.dll"), platform::programFile("libPalix1000.so"));
    EXPECT_EQ(SharedLibrary::fileFor("Lexen.DLL"), platform::programFile("libLexen.so"));
    EXPECT_EQ(SharedLibrary::fileFor("/opt/other/Lexfr.dll"), "/opt/other/libLexfr.so");
}

TEST_F(SharedLibraryTest, LoadsALibraryAndFindsItsExports)
{
    SharedLibrary library;
    ASSERT_TRUE(library.load("TinyLibrary.dll")) << library.errorText().toStdString();
    EXPECT_EQ(library.errorCode(), 0);
    // symbol returns an untyped address; the test casts it to the export's known signature before
    // calling it.
    const auto answer = reinterpret_cast<int (*)()>(library.symbol("TinyAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    // A failed lookup leaves the library loaded but sets the error code and text.
    EXPECT_EQ(library.symbol("NoSuchExport"), nullptr);
    EXPECT_EQ(library.errorCode(), 127);
    EXPECT_FALSE(library.errorText().isEmpty());
    library.unload();
    EXPECT_FALSE(library.isLoaded());
}

TEST_F(SharedLibraryTest, MissingOrBrokenLibrariesGiveErrorCodes)
{
    SharedLibrary library;
    EXPECT_FALSE(library.load("Lexxx.dll"));
    EXPECT_EQ(library.errorCode(), platform::ErrorModuleNotFound);
    EXPECT_FALSE(library.isLoaded());
    EXPECT_EQ(library.symbol("TinyAnswer"), nullptr);

    // A file that exists but is not a valid library must give an error other than not-found, so
    // the two failures can be told apart.
    const QString broken = testing_env::writeTempFile("libBroken.so", "not an ELF file");
    SharedLibrary::setSearchDirForTesting(QFileInfo(broken).absolutePath());
    EXPECT_FALSE(library.load("Broken.dll"));
    EXPECT_NE(library.errorCode(), 0);
    EXPECT_NE(library.errorCode(), platform::ErrorModuleNotFound);
    EXPECT_FALSE(library.errorText().isEmpty());
}
