/*
 * Covers how commands reach the operating system. ShellExecuteTest swaps the platform launcher for
 * a recorder whose success each case sets. It then checks shellExecute's result codes and the
 * LaunchRequest that shellExecute builds. The last test keeps the real launcher, runs a Kestrum
 * event through MinuteEngine::RunEvent and reads back what the started program wrote.
 */
#include "tollin/engine/MinuteEngine.h"
#include "tollin/engine/ShellExecute.h"

#include "platform/Launcher.h"
#include "StandInKestrum.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tollin;

namespace {

class ShellExecuteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every request is kept. The launcher's answer comes from launcherWorks, which each case
        // sets before its call.
        platform::setLauncherForTesting([this](const platform::LaunchRequest& request) {
            requests.push_back(request);
            return launcherWorks;
        });
        // tool gets the owner execute bit and notes.txt does not, so one file is executable and
        // the other a plain document.
        program = makeFile("tool", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        document = makeFile("notes.txt", QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { platform::setLauncherForTesting({}); }

    QString makeFile(const QString& name, QFile::Permissions permissions)
    {
        const QString path = folder.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(permissions);
        return path;
    }

    QTemporaryDir folder{testing_env::tempDir() + "/shell-XXXXXX"};
    QString program, document;
    bool launcherWorks = true;
    std::vector<platform::LaunchRequest> requests;
};

// This test needs a host only to build the engine, so its callbacks do nothing.
class FakeHost : public MinuteEngineHost {
public:
    void ShowReminder(const QString&, const QString&, bool, bool, const QString&) override {}
    void DeleteOnceEvent(int, double) override {}
};

} // namespace

TEST_F(ShellExecuteTest, ResultCodes)
{
    const struct {
        QString file, folder;
        bool launcherWorks;
        int result;
    } cases[] = {
        {program, "", true, ShellStarted},
        {document, folder.path(), true, ShellStarted},
        {"", "", true, ShellFileNotFound},
        {folder.path() + "/missing", "", true, ShellFileNotFound},
        {"no-such-program-on-the-path", "", true, ShellFileNotFound},
        {folder.path() + "/nowhere/tool", "", true, ShellPathNotFound},
        {program, folder.path() + "/nowhere", true, ShellPathNotFound},
        {program, "", false, ShellBadFormat},
        {document, "", false, ShellBadFormat},
        {folder.path(), "", false, ShellOutOfResources},
    };
    // Existence is checked first. An empty, missing or unresolvable name gives FileNotFound, and a
    // missing parent or working folder gives PathNotFound. Only a found target reaches the
    // launcher, whose failure gives BadFormat, or OutOfResources when the target is a folder.
    for (const auto& c : cases) {
        launcherWorks = c.launcherWorks;
        EXPECT_EQ(shellExecute(c.file, "-a", c.folder), c.result) << c.file.toStdString() << " in " << c.folder.toStdString();
    }
}

TEST_F(ShellExecuteTest, ProgramsGetSplitParametersAndDocumentsOpen)
{
    ASSERT_EQ(shellExecute(program, " /NETWORK:0 /AUTO_MODEM:0123 456 ", folder.path()), ShellStarted);
    ASSERT_EQ(shellExecute(document, "ignored", ""), ShellStarted);
    ASSERT_EQ(shellExecute("sh", "-c true", ""), ShellStarted);

    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].kind, platform::LaunchRequest::Program);
    EXPECT_EQ(requests[0].target, program);
    // Parameters are split on blanks with the ends trimmed, so the phone number "0123 456" arrives
    // as two arguments.
    EXPECT_EQ(requests[0].arguments, QStringList({"/NETWORK:0", "/AUTO_MODEM:0123", "456"}));
    EXPECT_EQ(requests[0].workingDir, folder.path());
    EXPECT_EQ(requests[1].kind, platform::LaunchRequest::Document);
    EXPECT_EQ(requests[1].target, document);
    // A bare program name is resolved through the executable search path.
    EXPECT_EQ(requests[2].target, QStandardPaths::findExecutable("sh"));
}

// Through the real launcher, as Kestrum would be started.
TEST(KestrumLaunch, StandInGetsTheExactOptionsInItsOwnFolder)
{
    const QString record = tollin_testing::useStandInAsKestrum("standin-record.txt");
    QTemporaryDir folder(testing_env::tempDir() + "/standin-XXXXXX");
    EventTable table(folder.path());
    event& e = table[0];
    e.inUse = true;
    e.type = TypeRunKestrum;
    e.kestrum.downloadAll = true;
    e.kestrum.updateTime = true;
    e.kestrum.sendSetup = true;
    e.kestrum.setupFile = "/data/site.dss";
    e.kestrum.networkNo = 7;
    e.kestrum.modemContact = true;
    e.kestrum.phoneNumber = "0123 456";
    e.kestrum.runMinimized = true;
    FakeHost host;
    // No launch function is passed, so RunEvent goes through the real launcher.
    MinuteEngine engine(table, host);

    engine.RunEvent(0);

    QStringList lines = tollin_testing::standInRecord(record);
    ASSERT_FALSE(lines.isEmpty());
    // The record's first line is the folder the program ran in, compared as a canonical path with
    // the folder holding TOLLIN_STANDIN. The remaining lines are its arguments, one per line.
    EXPECT_EQ(QFileInfo(lines.takeFirst()).canonicalFilePath(), QFileInfo(QString(TOLLIN_STANDIN)).canonicalPath());
    EXPECT_EQ(lines, QStringList({"/DOWNLOAD_ALL:ON", "/CLEAR_RESTART:OFF", "/UPDATE_TIME:ON", "/SEND_SETUP:ON",
                                  "/SETUP_FILE:/data/site.dss", "/NETWORK:7", "/AUTO_MODEM:0123", "456", "/MINIMIZE"}));
}
