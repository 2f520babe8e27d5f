/*
 * Tests splitting a command line into arguments, starting a program with its arguments passed
 * directly without a shell, and the replaceable launcher. The launcher records each program or
 * document request, including help files looked up in the program folder, instead of carrying it
 * out.
 */
#include "platform/Launcher.h"

#include "platform/HelpFile.h"
#include "platform/Paths.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <vector>

using namespace platform;

namespace {

// Installs a launcher that records every request and reports success. TearDown passes empty values
// to restore the real launcher and program folder for later tests.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLauncherForTesting([this](const LaunchRequest& request) {
            requests.push_back(request);
            return true;
        });
    }
    void TearDown() override
    {
        setLauncherForTesting({});
        setProgramDirForTesting({});
    }
    std::vector<LaunchRequest> requests;
};

} // namespace

TEST(Launcher, SplitsCommandLines)
{
    // Blanks and tabs separate arguments. Quotes group text and are dropped, even inside a word. A
    // pair of quotes gives an empty argument, an unclosed quote runs to the end of the line, and
    // backslashes are kept as they are.
    const struct {
        QString line;
        QStringList parts;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"-a  -b\tc", {"-a", "-b", "c"}},
        {"/x \"/my files/a.dat\" -q", {"/x", "/my files/a.dat", "-q"}},
        {"pre\"fix and\"post", {"prefix andpost"}},
        {"\"\" x", {"", "x"}},
        {"\"unclosed quote", {"unclosed quote"}},
        {"a\\b \"c;rm -rf /\"", {"a\\b", "c;rm -rf /"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.parts) << c.line.toStdString();
}

TEST(Launcher, StartsAProgramWithItsArgumentsWithoutAShell)
{
    // Through a shell the blank and the semicolon would start a second command.
    const QString marker = testing_env::tempDir() + "/started; touch shell-ran";
    ASSERT_TRUE(startProgram("/usr/bin/touch", {marker}, testing_env::tempDir()));
    // startProgram returns without waiting for the program, so the test polls for the marker for
    // up to ten seconds.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_FALSE(QFile::exists(testing_env::tempDir() + "/shell-ran"));
    // A missing program or an empty path makes startProgram report failure.
    EXPECT_FALSE(startProgram(testing_env::tempDir() + "/no such program", {}));
    EXPECT_FALSE(startProgram({}, {}));
}

TEST_F(LauncherTest, RequestsGoToTheTestLauncher)
{
    EXPECT_TRUE(startProgram("/opt/kestrum/kestrum", {"-a", "b c"}, "/tmp"));
    EXPECT_TRUE(openDocument("/data/export.csv"));
    // An empty document path is refused without reaching the launcher, which is why only two
    // requests are recorded.
    EXPECT_FALSE(openDocument({}));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, LaunchRequest::Program);
    EXPECT_EQ(requests[0].target, "/opt/kestrum/kestrum");
    EXPECT_EQ(requests[0].arguments, (QStringList{"-a", "b c"}));
    EXPECT_EQ(requests[0].workingDir, "/tmp");
    EXPECT_EQ(requests[1].kind, LaunchRequest::Document);
    EXPECT_EQ(requests[1].target, "/data/export.csv");
}

TEST_F(LauncherTest, HelpFilesBesideTheProgramOpenAsDocuments)
{
    setProgramDirForTesting(testing_env::tempDir());
    // A missing help file gives Missing and sends no request.
    EXPECT_EQ(openHelpFile("German.hlp", 550), HelpResult::Missing);
    EXPECT_TRUE(requests.empty());
    const QString help = testing_env::writeTempFile("English.hlp", "help");
    EXPECT_EQ(openHelpFile("English.hlp", 550), HelpResult::Opened);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, LaunchRequest::Document);
    EXPECT_EQ(requests[0].target, help);
    setLauncherForTesting([](const LaunchRequest&) { return false; });
    // When the launcher refuses the request, the result is Failed rather than Missing.
    EXPECT_EQ(openHelpFile(help), HelpResult::Failed);
}
