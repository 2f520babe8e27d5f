// The built program given work on its command line, in a program folder of its own, with the simulated logger
// on a pseudo-terminal as its serial port.
#include "CoreTestSupport.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ContactTimeoutMs = 60000;

class CommandLineProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Short: the lock's socket path has a small limit.
        static int run = 0;
        home_ = testing_env::tempDir() + "/cl" + QString::number(++run);
        QDir(home_).removeRecursively();
        QDir().mkpath(home_ + "/runtime");
        QFile::setPermissions(home_ + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(programFolder());
        placeInProgramFolder(QStringLiteral(KESTRUM_PROGRAM), "kestrum");
        placeInProgramFolder(QStringLiteral(LEXEN_FILE), "Lexen.dll");
        placeInProgramFolder(QStringLiteral(PALIX_LIBRARY), QFileInfo(QStringLiteral(PALIX_LIBRARY)).fileName());
        environment_ = core_testing::programEnvironment();
        environment_.insert("XDG_CONFIG_HOME", home_ + "/config");
        environment_.insert("XDG_DATA_HOME", home_ + "/data");
        environment_.insert("XDG_RUNTIME_DIR", home_ + "/runtime");
        savedStore_ = platform::Registry::storeFile();
        platform::Registry::setStoreFile(core_testing::storeFileUnder(home_ + "/config"));
    }

    void TearDown() override
    {
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it)
            stop(**it);
        platform::Registry::setStoreFile(savedStore_);
    }

    QString programFolder() const { return home_ + "/program"; }
    QString dataFile(const QString& name) const { return home_ + "/data/" + name; }
    const QProcessEnvironment& environment() const { return environment_; }

    QProcess& start(const QString& program, const QStringList& arguments, QProcess::ProcessChannelMode channels)
    {
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes_.back();
        process.setProcessEnvironment(environment_);
        process.setProcessChannelMode(channels);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForStarted());
        return process;
    }

    QProcess& startKestrum(const QStringList& arguments)
    {
        return start(programFolder() + "/kestrum", arguments, QProcess::ForwardedChannels);
    }

    // The simulated logger with its frames traced; its device becomes the program's serial port.
    QProcess& startLogger()
    {
        QProcess& logger = start(QStringLiteral(LOGGER_SIM_PROGRAM), {"--trace"}, QProcess::SeparateChannels);
        EXPECT_TRUE(testing_env::spinUntil([&] { return logger.canReadLine(); }));
        const QString device = QString::fromLocal8Bit(logger.readLine()).trimmed();
        platform::Registry registry;
        EXPECT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ComPortDevice1", device);
        registry.closeKey();
        return logger;
    }

    // Whether the logger received a frame of each letter, from its trace.
    static bool receivedFrames(QProcess& logger, const QByteArray& letters)
    {
        QByteArray trace;
        return testing_env::spinUntil(
            [&] {
                trace += logger.readAllStandardError();
                const QList<QByteArray> lines = trace.split('\n');
                return std::all_of(letters.begin(), letters.end(), [&](char letter) {
                    return std::any_of(lines.begin(), lines.end(),
                                       [&](const QByteArray& line) { return line.startsWith(letter); });
                });
            },
            ContactTimeoutMs);
    }

    static void stop(QProcess& process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        if (!process.waitForFinished(ContactTimeoutMs))
            process.kill();
    }

private:
    // A hard link where the file system allows it: the program is large.
    void placeInProgramFolder(const QString& file, const QString& name) const
    {
        const QString target = programFolder() + "/" + name;
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0)
            ASSERT_TRUE(QFile::copy(file, target));
    }

    QString home_;
    QString savedStore_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(CommandLineProgramTest, ANetworkOptionIsRememberedInTheProgramFolder)
{
    startKestrum({"/NO_MODEM", "/NETWORK:12345"});
    QFile history(programFolder() + "/Network.txt");
    ASSERT_TRUE(testing_env::spinUntil([&] { return history.exists() && history.size() > 0; }, ContactTimeoutMs));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().startsWith("1234"));
}

TEST_F(CommandLineProgramTest, AnAutomatedDirectContactReachesTheLogger)
{
    QProcess& logger = startLogger();
    startKestrum({"/AUTO_DIRECT"});
    EXPECT_TRUE(receivedFrames(logger, "OX"));
}

// A lock left unlocked at the last exit does not hold up an unattended start: nobody may be at the screen to
// give the password. The contact runs and ends the program, and the lock is left locked.
TEST_F(CommandLineProgramTest, AnUnlockedLockDoesNotHoldUpAnAutomatedContact)
{
    startLogger();
    const QString data = programFolder() + "/downloads";
    ASSERT_TRUE(QDir().mkpath(data));
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeInteger("ProtectionState", 2);
        registry.writeBool("AutoExport", false);
    }
    QProcess& kestrum = startKestrum({"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON", "/DATA_PATH:" + data});
    ASSERT_TRUE(kestrum.waitForFinished(ContactTimeoutMs)) << "the program waits for someone";
    EXPECT_FALSE(QDir(data).entryList({"*.dat"}, QDir::Files).isEmpty());
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
    EXPECT_EQ(registry.readInteger("ProtectionState"), 1);
}

// The second copy hands the contact to the idle first copy, which makes it and stays open.
TEST_F(CommandLineProgramTest, ASecondCopyHandsAnAutomatedContactToTheFirst)
{
    QProcess& logger = startLogger();
    QProcess& first = startKestrum({});
    // The file types are the last thing the main window registers as it is made.
    ASSERT_TRUE(testing_env::spinUntil([this] { return QFile::exists(dataFile("applications/kestrum.desktop")); },
                                       ContactTimeoutMs));
    EXPECT_EQ(testing_env::runProgramAlongside(programFolder() + "/kestrum", {"/AUTO_DIRECT"}, environment()), 0);
    EXPECT_TRUE(receivedFrames(logger, "OX"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Second copies ask the idle first copy for contacts against fresh loggers, as the scheduler starts them; the
// first two leave while their contact downloads, the last waits for its answer as long as it may and ends. The first copy runs every contact to its end with its
// export and stays open.
TEST_F(CommandLineProgramTest, ContactsThatLeavingSecondCopiesAskForRunToTheEndInTheFirst)
{
    const QString loggerLink = programFolder() + "/marlot";
    const QString data = programFolder() + "/downloads";
    const QString exports = programFolder() + "/exports";
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(exports));
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ComPortDevice1", loggerLink);
        registry.writeString("DataFilePath", data);
        registry.writeString("ExportPath", exports);
        registry.writeBool("AutoExport", true);
        registry.writeBool("CreateAutoLog", true);
    }
    QProcess& first = startKestrum({});
    ASSERT_TRUE(testing_env::spinUntil([this] { return QFile::exists(dataFile("applications/kestrum.desktop")); },
                                       ContactTimeoutMs));
    QFile autoLog(programFolder() + "/Autolog.txt");
    const auto readAutoLog = [&] {
        const QByteArray text = autoLog.open(QIODevice::ReadOnly) ? autoLog.readAll() : QByteArray();
        autoLog.close();
        return text;
    };
    // Each entry ends with a blank line, the second copy's note among them.
    const auto contactsEnded = [&] {
        const QByteArray text = readAutoLog();
        return text.count("\r\n\r\n") - text.count("self-terminated.\r\n\r\n");
    };
    for (int contact = 1; contact <= 3; ++contact) {
        SCOPED_TRACE(contact);
        QProcess& logger = start(QStringLiteral(LOGGER_SIM_PROGRAM), {"--link", loggerLink, "--runs", "2x2000"},
                                 QProcess::SeparateChannels);
        ASSERT_TRUE(testing_env::spinUntil([&] { return logger.canReadLine(); }));
        QProcess& second = start(programFolder() + "/kestrum", {"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON"},
                                 QProcess::ForwardedChannels);
        const auto downloadBegan = [&] { return QDir(data).entryList(QDir::Files | QDir::Hidden).size() == contact; };
        ASSERT_TRUE(testing_env::spinUntil(downloadBegan, ContactTimeoutMs));
        const bool leaves = contact < 3;
        if (leaves)
            second.kill();
        ASSERT_TRUE(testing_env::spinUntil([&] { return contactsEnded() == contact || first.state() != QProcess::Running; },
                                           ContactTimeoutMs))
            << readAutoLog().toStdString();
        ASSERT_EQ(first.state(), QProcess::Running);
        if (!leaves) {
            EXPECT_TRUE(testing_env::spinUntil([&] { return second.state() == QProcess::NotRunning; }, ContactTimeoutMs));
            EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(second.exitCode(), 0);
        }
        stop(logger);
    }
    EXPECT_EQ(readAutoLog().count("Exported downloaded run(s) successfully. All done.\r\n"), 3) << readAutoLog().toStdString();
    EXPECT_EQ(QDir(data).entryList({"*.dat"}, QDir::Files).size(), 3);
    EXPECT_TRUE(QDir(exports).entryList(QDir::Files | QDir::Hidden).filter(".partial").isEmpty());
}

} // namespace
