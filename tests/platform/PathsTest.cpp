/*
 * Tests the path helpers, which split a path at its last slash and its last dot, and the program
 * folder with its test override.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, SplitAndJoin)
{
    // The file path keeps the trailing slash, while the folder drops it, except for the root "/".
    // The extension starts at the last dot of the name, so "a.tar.gz" gives ".gz" and a trailing
    // dot gives ".". A doubled slash is kept as it is.
    const struct {
        QString path, name, filePath, dir, ext;
    } cases[] = {
        {"/data/run.1/log.dat", "log.dat", "/data/run.1/", "/data/run.1", ".dat"},
        {"/data/run.1/log", "log", "/data/run.1/", "/data/run.1", ""},
        {"log.tar.gz", "log.tar.gz", "", "", ".gz"},
        {"/log", "log", "/", "/", ""},
        {"a//b.", "b.", "a//", "a//", "."},
        {"dir/", "", "dir/", "dir", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extractFileName(c.path), c.name) << c.path.toStdString();
        EXPECT_EQ(extractFilePath(c.path), c.filePath) << c.path.toStdString();
        EXPECT_EQ(extractFileDir(c.path), c.dir) << c.path.toStdString();
        EXPECT_EQ(extractFileExt(c.path), c.ext) << c.path.toStdString();
    }
    EXPECT_EQ(changeFileExt("/data/run.1/log.dat", ".csv"), "/data/run.1/log.csv");
    EXPECT_EQ(changeFileExt("/data/run.1/log", ".csv"), "/data/run.1/log.csv");
    // An empty extension removes the current one.
    EXPECT_EQ(changeFileExt("log.dat", ""), "log");
    EXPECT_EQ(includeTrailingSlash("/data"), "/data/");
    EXPECT_EQ(includeTrailingSlash("/data/"), "/data/");
    EXPECT_EQ(excludeTrailingSlash("/data/"), "/data");
    EXPECT_EQ(excludeTrailingSlash("/data"), "/data");
}

TEST(Paths, ProgramDir)
{
    EXPECT_EQ(programDir(), QCoreApplication::applicationDirPath());
    setProgramDirForTesting("/opt/kestrum/");
    EXPECT_EQ(programDir(), "/opt/kestrum");
    EXPECT_EQ(programFile("Network.txt"), "/opt/kestrum/Network.txt");
    setProgramDirForTesting({});
    EXPECT_EQ(programDir(), QCoreApplication::applicationDirPath());
}
