// The automated contact's step machine with its actions replaced by a recording host: the lines it logs for
// each kind of logger and option, the faults it must not repeat (a stalled cache match, a download without its
// end block followed by a clear, a warning or abort logged twice), its options and the program it starts.

#include "AutoLogLines.h"
#include "TestEnvironment.h"
#include "kestrum/link/AutoLog.h"
#include "kestrum/link/forms/AutoContactHost.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "platform/DayTime.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Registry key under which TFormAuto keeps its options; the options test deletes it to see the
// defaults, then deletes two of its values.
const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");

// A logger and main window that answer the machine's questions and record its actions; logging commands
// change the logger's status as a real logger's would.
class RecordingHost : public AutoContactHost {
public:
    // Any status above '1' counts as logging for startOrStopLogging, so this default logger is
    // stopped before its download.
    char status = '3';
    // Runs to download; clearMemory sets this to 0.
    int runs = 3;
    // Empty unless a test names a networked logger; with 17 the first line gains " Contacting
    // 17.".
    std::optional<uint32_t> address;
    // While true, the finish step disconnects a second time, which is why the first test expects
    // two "disconnect" actions.
    bool isConnected = true;
    // False makes the download step fail and skip the clear, as if the end block never arrived.
    bool completed = true;
    bool restart = true, sendTime = true, sendSetup = false;
    bool exportAfterwards = false;
    bool fromCommandLine = false;
    // When false, copyExportedFile fills the failure text that the machine appends to its log
    // line.
    bool copyWorks = true;
    QString folder;
    // Every action in call order, including boxes that showMessage suppresses, so tests can check
    // both the order and the suppressed text.
    QStringList actions;
    QStringList messages; // boxes that show while Automated is chosen

    char logStatus() const override { return status; }
    int runCount() const override { return runs; }
    std::optional<uint32_t> networkAddress() const override { return address; }
    bool connected() const override { return isConnected; }
    bool downloadCompleted() const override { return completed; }
    bool autoRestartChecked() const override { return restart; }
    bool sendTimeChecked() const override { return sendTime; }
    bool sendSetupChecked() const override { return sendSetup; }
    bool autoExport() const override { return exportAfterwards; }
    bool startedFromCommandLine() const override { return fromCommandLine; }
    QString setupFolder() const override { return folder; }

    void disconnect() override { actions << "disconnect"; }
    // Toggles between '1' and any higher status: '3' becomes '1' (stop) and '1' becomes '3'
    // (start).
    void startOrStopLogging() override
    {
        // The action is recorded before the status changes, so its name reflects the state the
        // command was sent in.
        actions << (status > '1' ? "stop" : "start");
        status = status > '1' ? '1' : '3';
    }
    // Leaves a logger with status '0' and no runs, so later steps see an emptied memory.
    void clearMemory() override
    {
        actions << "clear";
        status = '0';
        runs = 0;
    }
    void startDownload() override { actions << "download"; }
    void setLoggerClock() override { actions << "clock"; }
    // Always succeeds, so a setup step can only fail through the machine's own check of the file.
    bool sendSetupFile(const QString&, const QString& fileName) override
    {
        actions << "setup " + fileName;
        return true;
    }
    void startExport() override { actions << "export"; }
    // The failure text is written only on failure; a successful copy leaves it untouched.
    bool copyExportedFile(const QString& copyName, QString* failure) override
    {
        actions << "copy " + copyName;
        if (!copyWorks)
            *failure = "Cannot copy \"/data/run.txt\" to \"/data/" + copyName + "\". No space left on device";
        return copyWorks;
    }
    void cancelDownload() override { actions << "cancel download"; }
    void stopComms() override { actions << "stop comms"; }
    void contactEnded() override {}
    void closeMainWindow() override { actions << "close main window"; }
    // Boxes shown only outside Automated mode are recorded as actions; boxes that always show go
    // to messages, which the tests count as warnings.
    void showMessage(const QString& text, int) override { actions << "suppressed: " + text; }
    void showMessageAlways(const QString& text, int) override { messages << text; }
    void traceToDebug(const QString&) override {}
};

class AutoContactTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // AutoLog::Path follows the program folder, so the log is written in the temporary folder
        // and removed before each test.
        platform::setProgramDirForTesting(testing_env::tempDir());
        QFile::remove(AutoLog::Path());
        // With a fixed clock every line carries the same stamp, which autoLogLines strips.
        platform::setClockForTesting([] { return platform::encodeDateTime({2026, 3, 5, 14, 7, 9, 0}); });
        // The setup folder is the folder where writeTempFile creates its files, so a setup file
        // can be named without its path.
        host.folder = testing_env::tempDir();
        // The host must be set before any step runs, because every step asks it questions or
        // records its actions.
        auto_.SetHost(&host);
        // The log is off by default, as the options test shows.
        auto_.CreateAutoLog = true;
    }

    void TearDown() override
    {
        // The clock and launcher overrides are reset here so that later tests use the real ones.
        platform::setClockForTesting({});
        platform::setLauncherForTesting({});
    }

    // The start of a contact, whose port opened or failed.
    void startContact(bool portOpen = true)
    {
        // The failure is reported before the first step runs, just as the comms window reports a
        // port that did not open.
        auto_.Reset();
        if (!portOpen)
            auto_.StepFailed();
        auto_.RunStep();
    }

    // The end of a comms pass or of the export, as the comms window and the export dialog report it.
    void passEnds(bool succeeded = true)
    {
        // The result is reported first and the step runs afterwards, in the order the comms window
        // and export dialog use.
        succeeded ? auto_.StepSucceeded() : auto_.StepFailed();
        auto_.RunStep();
    }

    // The contact's first pass, then the configuration read, which completes the channel details.
    void connectAndReadChannels()
    {
        startContact();
        passEnds();
        // Channel details complete between the two passes; the cache-match test covers completion
        // before the first pass ends.
        auto_.ChannelDetailsComplete();
        passEnds();
    }

    // Runs passes that end well until the contact ends.
    void passesEndWell()
    {
        // The limit of 20 passes ends the loop even if the machine never sets ContactEnded.
        for (int pass = 0; pass < 20 && !auto_.ContactEnded; ++pass)
            passEnds();
    }

    // host is declared before auto_, so it is destroyed after auto_, which holds a pointer to it.
    RecordingHost host;
    TFormAuto auto_;
};

// Each message begins with a blank, which follows the stripped stamp.
const QString Started = " Starting connection.";
const QString Established = " Connection established.";

TEST_F(AutoContactTest, ALoggingLoggerWithRunsIsStoppedDownloadedClearedSetAndStartedAgain)
{
    connectAndReadChannels();
    passesEndWell();
    // The trailing empty string is the empty line left by the last message, which ends in CR LF.
    EXPECT_EQ(autoLogLines(), (QStringList{Started, Established,
                                       " Channel details downloaded. Sending stop log command.",
                                       " Stop log successful. Starting download.",
                                       " Downloading completed. Sending reset command.",
                                       " Reset command successful. Updating current time & date.",
                                       " Time & date update successful. Starting the Marlot logging.",
                                       " Logging started successfully. Closing connection.",
                                       " Connection closed. All done.", ""}));
    EXPECT_EQ(host.actions, (QStringList{"stop", "download", "clear", "clock", "start", "disconnect", "disconnect"}))
        << "Finish disconnects once more while the fake still counts as connected";
    EXPECT_TRUE(host.messages.isEmpty());
    // Success leaves the finish timer running; a cancelled contact does not start it.
    EXPECT_TRUE(auto_.TimerFinish->isActive());
    EXPECT_EQ(auto_.LabelProgress->text(), "Automated Contact Completed");
    EXPECT_FALSE(auto_.ButtonCancel->isEnabled());
}

// After the disconnect the export runs, then the copy and the program, whose results move the machine at once.
TEST_F(AutoContactTest, TheExportCopyAndProgramFollowTheDisconnect)
{
    const QString program = testing_env::writeTempFile("run.sh", "#!/bin/sh\n");
    // The script must be executable or RunProgram rejects it before the launcher is reached.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::optional<platform::LaunchRequest> started;
    platform::setLauncherForTesting([&](const platform::LaunchRequest& request) {
        started = request;
        return true;
    });
    host.exportAfterwards = true;
    auto_.CopyExportedFile = true;
    auto_.ExportCopyFilename = "latest.txt";
    auto_.AutoRunProgram = true;
    // The text after the first blank following the path is split into arguments: "-a" and "b".
    auto_.AutoRunProgramFilename = program + " -a b";
    connectAndReadChannels();
    passesEndWell();
    const QStringList lines = autoLogLines();
    // There are 11 lines: Started and Established, six step lines, "Connection closed" at index 8,
    // the export line at 9, and the empty line at 10.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[8], " Connection closed. Starting Export.");
    // The export, copy and program results share one line because each result moves the machine on
    // at once.
    EXPECT_EQ(lines[9], " Exported downloaded run(s) successfully. Copying exported file. Copied exported file. "
                        "Executing program. Program executed successfully. All done.");
    EXPECT_TRUE(host.actions.contains("export"));
    EXPECT_TRUE(host.actions.contains("copy latest.txt"));
    ASSERT_TRUE(started);
    EXPECT_EQ(started->target, program);
    EXPECT_EQ(started->arguments, (QStringList{"-a", "b"}));
    // The program runs in the folder that holds it.
    EXPECT_EQ(started->workingDir, testing_env::tempDir());
}

TEST_F(AutoContactTest, AFailedCopyEndsTheContactWithTheWarning)
{
    host.exportAfterwards = true;
    host.copyWorks = false;
    auto_.CopyExportedFile = true;
    auto_.ExportCopyFilename = "latest.txt";
    connectAndReadChannels();
    passesEndWell();
    // mid(9) skips the lines up to the disconnect, as in the export test; the streamed text prints
    // the whole log if the check fails.
    EXPECT_EQ(autoLogLines().mid(9),
              (QStringList{" Exported downloaded run(s) successfully. Copying exported file. Copying exported file failed. "
                           "Cannot copy \"/data/run.txt\" to \"/data/latest.txt\". No space left on device",
                           ""}))
        << autoLogLines().join('\n').toStdString();
    // The copy failure shows exactly one warning box.
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(AutoContactTest, AWaitingLoggerWithoutRunsOnlyDisconnectsAndExportsNothing)
{
    // A logger with status '2' and no runs is logged as waiting to log, so nothing happens except
    // the disconnect.
    host.status = '2';
    host.runs = 0;
    host.exportAfterwards = true;
    // Left set by an earlier contact; no export may follow from it.
    auto_.ExportWanted = true; // from an earlier contact
    connectAndReadChannels();
    passesEndWell();
    EXPECT_EQ(autoLogLines(), (QStringList{Started, Established,
                                       " Channel details downloaded. Marlot waiting to log. Nothing to do. Closing "
                                       "connection.",
                                       " Connection closed. All done.", ""}));
    EXPECT_FALSE(host.actions.contains("export"));
}

// The failure of a step ends the contact with its message; the warning shows once, though the finish timer
// finishes the contact again.
TEST_F(AutoContactTest, AMissingSetupFileFailsItsStepAtOnceAndWarnsOnce)
{
    // A stopped logger with no runs and time sending off leaves only the setup step after the
    // channel details.
    host.status = '1';
    host.runs = 0;
    host.sendTime = false;
    host.sendSetup = true;
    auto_.SetupFile = "absent.dss";
    connectAndReadChannels();
    // mid(2) skips Started and Established; the step fails before any pass, so the contact ends
    // while still inside connectAndReadChannels.
    EXPECT_EQ(autoLogLines().mid(2), (QStringList{" Channel details downloaded. Marlot setup failed.", ""}));
    EXPECT_TRUE(auto_.ContactEnded);
    EXPECT_TRUE(auto_.Failed);
    // The finish timer's handler is called directly, to show that finishing a second time does not
    // repeat the warning.
    auto_.TimerFinishTimer();
    EXPECT_EQ(host.messages, QStringList{"An error occured during Automated Contact. If you have created a log file, "
                                         "check its contents for more information."});
}

TEST_F(AutoContactTest, AnExistingSetupFileIsSentAndItsExchangeEndsTheStep)
{
    host.status = '1';
    host.runs = 0;
    host.sendTime = false;
    host.sendSetup = true;
    // Only the file name is stored; the file is found in the setup folder, which is the temporary
    // folder.
    auto_.SetupFile = QFileInfo(testing_env::writeTempFile("present.dss", "Simulated")).fileName();
    connectAndReadChannels();
    // Sending waits for its exchange, so the step's end is logged only after the next pass.
    EXPECT_EQ(autoLogLines().last(), " Channel details downloaded. Sending Marlot setup.");
    passEnds();
    EXPECT_EQ(autoLogLines().last(), " Marlot setup successful. Starting the Marlot logging.");
    // With status '1' no stop is sent, so the setup is the first action.
    EXPECT_EQ(host.actions.first(), "setup present.dss");
}

TEST_F(AutoContactTest, ACacheMatchBeforeStepTwoStillLeadsOn)
{
    startContact();
    auto_.ChannelDetailsComplete(); // the cache matched while the first pass ended
    passEnds();
    // An early match must not stall the machine at step 1.
    EXPECT_EQ(auto_.Step, 2);
    passEnds(); // the checksum request
    EXPECT_EQ(autoLogLines().last(), " Channel details downloaded. Sending stop log command.");
}

TEST_F(AutoContactTest, ADownloadWithoutItsEndBlockFailsAndLeavesTheMemoryAlone)
{
    host.completed = false;
    connectAndReadChannels();
    passesEndWell();
    // mid(3) skips Started, Established and the channel line.
    EXPECT_EQ(autoLogLines().mid(3), (QStringList{" Stop log successful. Starting download.", " Downloading failed.", ""}));
    EXPECT_FALSE(host.actions.contains("clear"));
    EXPECT_EQ(host.messages.size(), 1);
}

// A failure told while a step's action runs (the box nobody is asked to answer) ends the line of that step's
// end, before its empty line; once the contact is over, a failure told is a line of its own.
TEST_F(AutoContactTest, AFailureToldDuringAStepIsLoggedWithItsEnd)
{
    connectAndReadChannels();
    passEnds(); // stopped: the download starts
    // A CR LF inside a told failure becomes a blank in the log line: "...auto-001.dat\".\r\nFile
    // too large" ends as "...auto-001.dat\". File too large".
    auto_.Tell("The downloaded data could not be written to \"/data/auto-001.dat\".\r\nFile too large");
    passEnds(false);
    EXPECT_EQ(autoLogLines().mid(3), (QStringList{" Stop log successful. Starting download.",
                                                  " Downloading failed. The downloaded data could not be written to "
                                                  "\"/data/auto-001.dat\". File too large",
                                                  ""}));
    ASSERT_TRUE(auto_.ContactEnded);
    auto_.Tell("Cannot write the settings.");
    // Index 6 follows the failed step's empty line; a failure told after the contact ends is
    // logged as its own line with no empty line after it.
    EXPECT_EQ(autoLogLines().mid(6), QStringList{" Cannot write the settings."});
}

TEST_F(AutoContactTest, CancelDuringTheDownloadEndsTheContactOnceWithoutTheWarning)
{
    connectAndReadChannels();
    passEnds(); // stopped: the download starts
    auto_.ButtonCancelClick();
    EXPECT_EQ(auto_.LabelProgress->text(), "Automated Contact Aborting...");
    // mid(2) skips "stop" and "download"; cancelling stops the download and then the comms.
    EXPECT_EQ(host.actions.mid(2), (QStringList{"cancel download", "stop comms"}));
    passEnds(false); // the stopped pass, ended in its wait for a block
    passEnds();      // the disconnect's pass
    EXPECT_EQ(autoLogLines().mid(4),
              (QStringList{" Downloading aborted by user. Automated Contact aborted by user.", ""}));
    EXPECT_TRUE(host.messages.isEmpty());
    // The finish timer never starts after an abort.
    EXPECT_FALSE(auto_.TimerFinish->isActive());
}

TEST_F(AutoContactTest, APortThatFailsToOpenEndsTheContactAtOnce)
{
    // Because the port was never connected, no disconnect follows.
    host.isConnected = false;
    startContact(false);
    EXPECT_EQ(autoLogLines(), (QStringList{" Connection failed.", ""}));
    EXPECT_EQ(host.messages.size(), 1);
}

TEST_F(AutoContactTest, AContactFromTheCommandLineClosesTheProgramWithoutTheWarning)
{
    host.fromCommandLine = true;
    host.isConnected = false;
    startContact(false);
    // Closing the main window is the only action; no warning box shows.
    EXPECT_EQ(host.actions, QStringList{"close main window"});
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(AutoContactTest, ANetworkedLoggerIsNamedByItsAddressAndNothingIsLoggedWhenTheLogIsOff)
{
    host.address = 17;
    startContact();
    EXPECT_EQ(autoLogLines(), QStringList{Started + " Contacting 17."});
    // Once the log is switched off, the pass's end adds no line.
    auto_.CreateAutoLog = false;
    passEnds();
    EXPECT_EQ(autoLogLines().size(), 1);
}

TEST_F(AutoContactTest, ASecondCopyIsNotedWithAnEmptyLineAfterIt)
{
    auto_.LogSecondInstance();
    EXPECT_EQ(autoLogLines(), (QStringList{" Another instantiation of Kestrum was started. Since this can cause conficts, "
                                       "it automatically self-terminated.", ""}));
}

// The program is the text up to the first blank after its last "/" or "."; it is checked before it starts.
TEST_F(AutoContactTest, RunProgramSplitsItsTextAndNamesWhatIsMissing)
{
    const QString folder = testing_env::tempDir();
    const QString program = testing_env::writeTempFile("tool.sh", "#!/bin/sh\n");
    // Read and execute only, unlike the earlier test, which also allowed writing.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    const QString plain = testing_env::writeTempFile("plain.txt", "text");
    // Switched off at the end to simulate a launcher that refuses to start the program.
    bool launches = true;
    std::optional<platform::LaunchRequest> started;
    platform::setLauncherForTesting([&](const platform::LaunchRequest& request) {
        started = request;
        return launches;
    });
    struct Case {
        QString text;
        bool result;
        QStringList arguments;
        QString message;
    };
    // The double blank before "b c" yields no empty argument and the quotes keep "b c" together;
    // each failing case gives its own message: folder missing, file missing, or file not
    // executable.
    const Case cases[] = {
        {program + " -a  \"b c\"", true, {"-a", "b c"}, {}},
        {program, true, {}, {}},
        {"/no/such/folder/tool.sh -a", false, {}, "The path /no/such/folder/tool.sh does not exist"},
        {folder + "/none.sh", false, {}, "The file" + folder + "/none.sh does not exist"},
        {plain, false, {}, plain + " is not a valid executable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        host.actions.clear();
        started.reset();
        auto_.AutoRunProgramFilename = c.text;
        // Each message goes through showMessage, so it appears as a suppressed action, and the
        // launcher is never called.
        EXPECT_EQ(auto_.RunProgram(), c.result);
        if (c.result) {
            ASSERT_TRUE(started);
            EXPECT_EQ(started->arguments, c.arguments);
            EXPECT_EQ(started->workingDir, folder);
        } else {
            EXPECT_FALSE(started);
            EXPECT_EQ(host.actions, QStringList{"suppressed: " + c.message});
        }
    }
    launches = false;
    host.actions.clear();
    auto_.AutoRunProgramFilename = program;
    EXPECT_FALSE(auto_.RunProgram());
    // A launcher refusal gives its own message, naming the whole program path.
    EXPECT_EQ(host.actions, QStringList{"suppressed: There was not enough memory or resources to run " + program});
}

TEST(AutoContactOptionsTest, DefaultsAndTheRulesForAProgramOrCopyWithoutItsName)
{
    platform::Registry registry;
    // With the key deleted, the first object sees only defaults.
    registry.deleteKey(SettingsKey);
    {
        // The values set in this scope are read back by the next TFormAuto, so they are stored by
        // the time this object is destroyed.
        TFormAuto defaults;
        EXPECT_EQ(defaults.SetupFile, "Untitled.dss");
        EXPECT_FALSE(defaults.CreateAutoLog);
        EXPECT_TRUE(defaults.AutoAllRuns);
        EXPECT_TRUE(defaults.AutoRestart);
        EXPECT_TRUE(defaults.SendTime);
        EXPECT_FALSE(defaults.SendSetup);
        defaults.AutoRunProgram = true;
        defaults.AutoRunProgramFilename = "/bin/tool";
        defaults.CopyExportedFile = true;
        defaults.SendTime = false;
    }
    {
        TFormAuto stored;
        EXPECT_TRUE(stored.AutoRunProgram);
        EXPECT_EQ(stored.AutoRunProgramFilename, "/bin/tool");
        EXPECT_TRUE(stored.CopyExportedFile);
        EXPECT_FALSE(stored.SendTime);
    }
    // The stored key is opened to remove the two filenames that the options depend on.
    ASSERT_TRUE(registry.openKey(SettingsKey, false));
    registry.deleteValue("AutoRunProgramFilename");
    registry.deleteValue("ExportCopyFilename");
    registry.closeKey();
    TFormAuto withoutNames;
    // With no stored name, the program and copy options read back false even though true was
    // stored; SendTime is unaffected and stays as stored.
    EXPECT_FALSE(withoutNames.AutoRunProgram);
    EXPECT_FALSE(withoutNames.CopyExportedFile);
    EXPECT_FALSE(withoutNames.SendTime);
}

} // namespace
