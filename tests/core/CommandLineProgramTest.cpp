// The built program given work on its command line, in a program folder of its own, with the simulated logger
// on a pseudo-terminal as its serial port, or behind the simulated modem.
#include "BuiltProgramFixture.h"
#include "kestrum/core/Startup.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

class CommandLineProgramTest : public BuiltProgramFixture {
protected:
    // Contacts through the logger at loggerLink, their files downloaded into data and exported into exports,
    // each step in the Autolog.
    void storeContactSettings(const QString& loggerLink, const QString& data, const QString& exports)
    {
        ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(exports));
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ComPortDevice1", loggerLink);
        registry.writeString("DataFilePath", data);
        registry.writeString("ExportPath", exports);
        registry.writeBool("AutoExport", true);
        registry.writeBool("CreateAutoLog", true);
    }

    // The file types are the last thing the main window registers as it is made.
    QProcess& startFirstCopy()
    {
        QProcess& first = startKestrum({});
        EXPECT_TRUE(testing_env::spinUntil([this] { return QFile::exists(dataFile("applications/kestrum.desktop")); },
                                           ContactTimeoutMs));
        return first;
    }

    QByteArray readAutoLog() const
    {
        QFile autoLog(programFolder() + "/Autolog.txt");
        return autoLog.open(QIODevice::ReadOnly) ? autoLog.readAll() : QByteArray();
    }

    // The simulated logger behind the simulated modem, which becomes the program's modem; automated contacts
    // log their steps and keep their files in the program folder. The simulator logs what the modem and the
    // logger receive.
    void startModem(const QStringList& loggerOptions)
    {
        QProcess& modem = start(QStringLiteral(LOGGER_SIM_PROGRAM), QStringList{"--modem", "--log", modemLog()} + loggerOptions,
                                QProcess::SeparateChannels);
        ASSERT_TRUE(testing_env::spinUntil([&] { return modem.canReadLine(); }));
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ModemDevice", QString::fromLocal8Bit(modem.readLine()).trimmed());
        registry.writeString("DataFilePath", programFolder());
        registry.writeBool("AutoExport", false);
        registry.writeBool("CreateAutoLog", true);
    }

    QString modemLog() const { return programFolder() + "/modem.log"; }

    QByteArrayList modemLogLines() const
    {
        QFile log(modemLog());
        return log.open(QIODevice::ReadOnly) ? log.readAll().split('\n') : QByteArrayList();
    }

    // "modem on hook" or "modem off hook": where the modem was left.
    std::string lastModemHook() const
    {
        const QByteArrayList lines = modemLogLines();
        const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const QByteArray& line) { return line.endsWith(" hook"); });
        return last == lines.rend() ? std::string() : last->toStdString();
    }

    // The simulated logger at loggerLink, silent from the start, as a logger slow to wake is: the contacts
    // try to wake it long enough to hear it once it answers.
    QProcess& startSilentLogger(const QString& loggerLink, const QString& runs)
    {
        platform::Registry registry;
        EXPECT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeInteger("WakeUpRetries", 100);
        QProcess& logger = start(QStringLiteral(LOGGER_SIM_PROGRAM), {"--link", loggerLink, "--runs", runs},
                                 QProcess::SeparateChannels);
        EXPECT_TRUE(testing_env::spinUntil([&] { return logger.canReadLine(); }));
        ::kill(static_cast<pid_t>(logger.processId()), SIGSTOP);
        return logger;
    }
    static void wake(QProcess& logger) { ::kill(static_cast<pid_t>(logger.processId()), SIGCONT); }

    bool autoLogSays(const QByteArray& text, int timeoutMs = ContactTimeoutMs) const
    {
        return testing_env::spinUntil([&] { return readAutoLog().contains(text); }, timeoutMs);
    }
};

constexpr char RequestWaits[] = "External automation request detected. The contact waits until ";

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
    storeContactSettings(loggerLink, data, exports);
    QProcess& first = startFirstCopy();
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

// Two contacts asked for a few seconds apart, as two scheduled events ask, with a program to run after each
// export: the second waits until the first has run all its steps, to its program and "All done.", and each
// contact runs its own steps.
TEST_F(CommandLineProgramTest, EachContactAskedForRunsAllItsStepsBeforeTheNextIsMade)
{
    const QString loggerLink = programFolder() + "/marlot";
    const QString data = programFolder() + "/downloads";
    const QString exports = programFolder() + "/exports";
    const QString ran = programFolder() + "/ran.txt";
    const QString program = programFolder() + "/after-export";
    storeContactSettings(loggerLink, data, exports);
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho ran >> '" + ran.toLocal8Bit() + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeBool("AutoRunProgram", true);
        registry.writeString("AutoRunProgramFilename", program);
        registry.writeBool("AutoRestart", false); // the second contact finds the runs the first downloaded
    }
    QProcess& logger = startSilentLogger(loggerLink, "2x4000");
    QProcess& first = startFirstCopy();
    // The logger wakes once the second request has come: the first contact is then under way.
    start(programFolder() + "/kestrum", {"/AUTO_DIRECT"}, QProcess::ForwardedChannels);
    start(programFolder() + "/kestrum", {"/AUTO_DIRECT"}, QProcess::ForwardedChannels);
    const bool waitTold = autoLogSays(RequestWaits);
    wake(logger);
    ASSERT_TRUE(waitTold) << readAutoLog().toStdString();
    ASSERT_TRUE(testing_env::spinUntil([&] { return readAutoLog().count(" All done.") == 2; }, 2 * ContactTimeoutMs))
        << readAutoLog().toStdString();
    const QByteArray log = readAutoLog();
    EXPECT_EQ(log.count(" Connection established."), 2) << log.toStdString();
    QFile runs(ran);
    ASSERT_TRUE(testing_env::spinUntil([&] { return runs.size() == 8; }, ContactTimeoutMs))
        << "the program ran " << runs.size() / 4 << " times\n" << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Automated modem contacts as the scheduler starts them, one after the other against one modem: each hangs its
// call up before its program ends, so the next call finds the modem on hook and completes too.
TEST_F(CommandLineProgramTest, AutomatedModemContactsOneAfterTheOtherEachHangUpAndComplete)
{
    startModem({});
    for (int contact = 1; contact <= 2; ++contact) {
        SCOPED_TRACE(contact);
        QProcess& kestrum = startKestrum({"/AUTO_MODEM:5551234"});
        ASSERT_TRUE(kestrum.waitForFinished(ContactTimeoutMs));
        EXPECT_EQ(readAutoLog().count(" Connection closed. All done."), contact) << readAutoLog().toStdString();
        EXPECT_EQ(lastModemHook(), "modem on hook");
    }
}

// The system's request to end a program in the middle of its automated modem contact hangs the call up.
TEST_F(CommandLineProgramTest, SIGTERMDuringAnAutomatedModemContactHangsTheCallUp)
{
    startModem({"--runs", "2x20000"});
    QProcess& kestrum = startKestrum({"/AUTO_MODEM:5551234"});
    const auto downloading = [this] {
        const QByteArrayList lines = modemLogLines();
        return std::any_of(lines.begin(), lines.end(), [](const QByteArray& line) { return line.startsWith("t "); });
    };
    ASSERT_TRUE(testing_env::spinUntil(downloading, ContactTimeoutMs));
    ASSERT_EQ(lastModemHook(), "modem off hook");
    ::kill(static_cast<pid_t>(kestrum.processId()), SIGTERM);
    ASSERT_TRUE(kestrum.waitForFinished(ContactTimeoutMs));
    EXPECT_EQ(lastModemHook(), "modem on hook") << modemLogLines().mid(modemLogLines().size() - 12).join('\n').toStdString();
    EXPECT_FALSE(readAutoLog().contains(" All done.")) << "ended by the request, not by its last step";
}

// Two contacts asked for 2 s apart with no Kestrum open, as two scheduled events ask, the logger slow to wake:
// the first copy makes its own contact and the second, told that it waits, stays for it. The first copy ends
// with its contact, as a copy started for one must, and the second then takes its place and makes its own: a
// request told that it waits is never dropped, however long the first contact takes.
TEST_F(CommandLineProgramTest, ARequestToldItWaitsIsMadeAfterTheCopyThatEndsWithItsContact)
{
    const QString loggerLink = programFolder() + "/marlot";
    storeContactSettings(loggerLink, programFolder() + "/downloads", programFolder() + "/exports");
    QProcess& logger = startSilentLogger(loggerLink, "1x100");
    QProcess& first = startKestrum({"/AUTO_DIRECT"});
    ASSERT_TRUE(testing_env::spinUntil([this] { return QFile::exists(dataFile("applications/kestrum.desktop")); },
                                       ContactTimeoutMs));
    QProcess& second = startKestrum({"/AUTO_DIRECT"});
    // Silent for longer than a copy whose request is not held waits for its answer.
    const QDeadlineTimer requesterWouldHaveLeft(Startup::SendTimeoutMs + 1000);
    const bool waitTold = autoLogSays(QByteArray(RequestWaits) + "the automated contact under way has ended.");
    while (waitTold && !requesterWouldHaveLeft.hasExpired())
        QThread::msleep(50);
    wake(logger);
    ASSERT_TRUE(waitTold) << readAutoLog().toStdString();
    for (QProcess* copy : {&first, &second}) {
        EXPECT_TRUE(copy->waitForFinished(2 * ContactTimeoutMs)) << "a copy stays after its contact";
        EXPECT_EQ(copy->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(copy->exitCode(), 0);
    }
    const QByteArray log = readAutoLog();
    EXPECT_EQ(log.count(" All done."), 2) << log.toStdString();
    EXPECT_FALSE(log.contains("The contact was not made")) << log.toStdString();
}

} // namespace
