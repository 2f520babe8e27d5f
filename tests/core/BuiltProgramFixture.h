#pragma once
// The built program in a program folder of its own, with its own settings, data and runtime folders, and the
// simulated logger on a pseudo-terminal as its serial port. Programs a test starts are asked to end (SIGTERM)
// after it.

#include "CoreTestSupport.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

constexpr int ContactTimeoutMs = 60000;

// On a desktop: the visible windows whose title matches the pattern, by id.
inline QStringList visibleWindowsNamed(const QString& pattern)
{
    QProcess search;
    search.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
    search.waitForFinished();
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class BuiltProgramFixture : public ::testing::Test {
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
        if (::link(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(file, target));
        }
    }

    QString home_;
    QString savedStore_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};
