// The logger-sim program as a user starts it: its usage, the command lines it refuses before it makes a
// device, and the link to its device that lasts while it runs.

#include "SimOptions.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Path of the simulator program, fixed when the tests are built; every test here that starts a
// process starts this one.
const QString Program = QStringLiteral(LOGGER_SIM_PROGRAM);

// exitCode stays -1 when the process did not end within the wait, so a hung simulator fails the
// exit-code checks instead of passing on a default value.
struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Waits up to 30 seconds; a run that does not end is a non-fatal failure named by its arguments,
// and both streams are read only after the wait.
Finished runToTheEnd(const QStringList& arguments)
{
    QProcess process;
    process.start(Program, arguments);
    const bool ended = process.waitForFinished(30000);
    EXPECT_TRUE(ended) << arguments.join(' ').toStdString();
    return {ended ? process.exitCode() : -1, process.readAllStandardOutput(), process.readAllStandardError()};
}

// Removes whatever is at the path first, so a link or file left by an earlier test cannot change
// what the simulator does with it.
QString scratch(const QString& name)
{
    const QString path = testing_env::tempDir() + "/" + name;
    QFile::remove(path);
    return path;
}

// The printed device of a simulator that runs.
QString deviceOf(QProcess& process)
{
    // Waits for a whole line or for the process to end; if it ended without printing, readLine
    // gives an empty string and the caller's device check fails.
    EXPECT_TRUE(testing_env::spinUntil([&] { return process.canReadLine() || process.state() == QProcess::NotRunning; }));
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// SIGINT is what Ctrl+C sends; the program must catch it and end with code 0 and a normal exit,
// not be killed by the signal.
void interrupt(QProcess& process)
{
    ::kill(pid_t(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(LoggerSimProgram, HelpPrintsTheUsageAndEnds)
{
    // The help option comes after another option in both spellings, so help must win over options
    // given before it.
    for (const char* help : {"--help", "-h"}) {
        const Finished run = runToTheEnd({"--channels", "20", help});
        EXPECT_EQ(run.exitCode, 0) << help;
        EXPECT_TRUE(run.out.startsWith("Usage: logger-sim")) << help;
        for (const char* shown : {"--link PATH", "--special C", "--runs N[xS]", "Settings > Communications", "--write-card DIR"})
            EXPECT_TRUE(run.out.contains(shown)) << shown;
        EXPECT_TRUE(run.err.isEmpty());
    }
}

// Each is refused with its reason and the usage, before a device or its link is made.
TEST(LoggerSimProgram, BadCommandLinesAreRefusedBeforeAnyDevice)
{
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--channels", "300"}, "--channels takes 9 to 255 channels, not \"300\""},
        {{"--runs", "x"}, "--runs takes N or NxS"},
        {{"--runs", "255x100000"}, "bytes of data; the logger reports at most 16777215"},
        {{"1", "10000"}, "a network address is a number from 1 to 9999, not \"10000\""},
        {{"--event", "8"}, "--event 8: the inputs of 9 channels are 0 to 7"},
        {{"--meter", "2:12,0xFFA1,x"}, "--meter takes C:W,W,..."},
        {{"--alarms", "4"}, "--alarms takes 3, 5, 9, 17 or 21, not \"4\""},
        {{"--special", "0"}, "--special takes 1, 2 or 3, not \"0\""},
        {{"--log"}, "--log needs a value"},
    };
    // One link path serves every case; after each refusal it must still not be a symbolic link,
    // showing that no device was made.
    const QString link = scratch("refused-link");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Finished run = runToTheEnd(QStringList{"--link", link} + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty()) << "no device printed";
        // If stderr has no newline, indexOf gives -1 and left(-1) keeps the whole text.
        const QByteArray firstLine = run.err.left(run.err.indexOf('\n'));
        EXPECT_TRUE(firstLine.startsWith("logger-sim: ")) << firstLine.toStdString();
        EXPECT_TRUE(firstLine.contains(c.reason)) << firstLine.toStdString();
        EXPECT_TRUE(run.err.contains("\nUsage: logger-sim"));
        EXPECT_FALSE(QFileInfo(link).isSymLink());
    }
}

// The options make the logger they describe: its channels first, so that its runs are recorded over the
// channels it has in use.
TEST(LoggerSimOptions, TheRunsAreRecordedOverTheChannelsTheOptionsPutInUse)
{
    // --runs comes before --channels here, yet the runs must be recorded over all 12 channels: 100
    // sets x 12 channels x 2 bytes = 2400 reading bytes.
    const SimCommandLine line = SimCommandLineParser::parse(
        {"--runs", "2x100", "--channels", "12", "--in-use", "--event", "3", "--special", "3", "--checksums", "5", "12"});
    ASSERT_EQ(line.outcome, SimCommandLine::Outcome::Serve) << line.refusal;
    // The trailing numbers that are not option values become the network addresses.
    EXPECT_EQ(line.options.addresses, (std::vector<uint32_t>{5, 12}));
    SimLogger logger;
    SimCommandLineParser::configure(logger, line.options);
    EXPECT_EQ(logger.noChannels, 12);
    EXPECT_EQ(logger.usedChannelCount(), 12);
    EXPECT_EQ(logger.channelRanges[3], SimGuesses::EventRange);
    ASSERT_EQ(logger.runs.size(), 2u);
    EXPECT_EQ(logger.runs[1].readings.size(), 100 * 12 * 2);
    EXPECT_EQ(logger.runs[1].text, "Run 2");
    EXPECT_EQ(logger.specialMode, 3);
    EXPECT_TRUE(logger.reportsChecksums);
}

// The link names the device while the simulator runs, replaces an earlier link and is gone after Ctrl+C.
TEST(LoggerSimProgram, TheLinkLastsWhileTheSimulatorRuns)
{
    // A symbolic link to /dev/null stands where an earlier simulator's link would be; the new run
    // must replace it.
    const QString link = scratch("marlot");
    ASSERT_TRUE(QFile::link("/dev/null", link)) << "an earlier simulator's link";
    QProcess process;
    process.start(Program, {"--link", link});
    const QString device = deviceOf(process);
    // The first line on stdout is the pseudo-terminal the simulator serves.
    ASSERT_TRUE(device.startsWith("/dev/pts/")) << device.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), device);
    QFile port(link);
    EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << "the link opens the device";
    port.close();

    interrupt(process);
    // exists follows the link, so isSymLink is also checked to catch a dangling link left behind.
    EXPECT_FALSE(QFileInfo::exists(link) || QFileInfo(link).isSymLink());
}

// A regular file at the link's path makes the program end with code 1, not the 2 of a bad command
// line, and the file keeps its content.
TEST(LoggerSimProgram, AFileInTheLinksPlaceIsLeftAlone)
{
    const QString path = testing_env::writeTempFile("not-a-link", "settings");
    const Finished run = runToTheEnd({"--link", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("exists and is not a symbolic link")) << run.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "settings");
}

} // namespace
