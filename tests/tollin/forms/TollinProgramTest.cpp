// Tollin as a program: a second copy of the built program, and an event run end to end at its minute.
#include "TollinFormsFixture.h"
#include "WindowStacking.h"

#include "tollin/forms/TollinWindows.h"
#include "platform/Launcher.h"
#include "../StandInKestrum.h"
#include "platform/FileLock.h"
#include "platform/instance/SingleInstance.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>
#include <QWindow>

using namespace tollin;
using namespace tollin_testing;

namespace {

class TollinProgramTest : public TollinFormsTest {};

QProcessEnvironment tollinEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

int runTollinAlongside()
{
    return testing_env::runProgramAlongside(QStringLiteral(TOLLIN_PROGRAM), {}, tollinEnvironment());
}

// A first copy that dies as a second copy asks it something: it holds the lock and takes the connection, and
// when the question comes it lets go of the lock and drops the connection unanswered, as the kernel does for a
// killed copy.
class DyingFirstCopy {
public:
    DyingFirstCopy()
        : lock_(std::make_unique<platform::FileLock>(SingleInstance::lockFilePath(InstanceLockName),
                                                     platform::FileLock::Wait::Never))
    {
        QObject::connect(&server_, &QLocalServer::newConnection, [this] {
            while (QLocalSocket* socket = server_.nextPendingConnection())
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { die(socket); });
        });
    }
    bool listening() { return lock_->held() && server_.listen(SingleInstance::socketPath(InstanceLockName)); }
    bool dead() const { return !lock_; }

private:
    void die(QLocalSocket* socket)
    {
        lock_.reset();
        server_.close();
        socket->abort();
    }

    std::unique_ptr<platform::FileLock> lock_;
    QLocalServer server_;
};

const QByteArray KestrumAt1015 = "[Event0]\r\nEnabled=1\r\nName=Fetch\r\nType=Kestrum\r\nFrequency=Daily\r\n"
                                 "KestrumDownloadAll=1\r\nKestrumModemContact=1\r\nKestrumPhoneNumber=0123 456\r\n"
                                 "KestrumNetworkNo=7\r\nHour=10\r\nMinute=15\r\nSunday=1\r\nMonday=1\r\nTuesday=1\r\n"
                                 "Wednesday=1\r\nThursday=1\r\nFriday=1\r\nSaturday=1\r\n";

} // namespace

// This process is the first copy, hidden in the notification area; the built program starts as the second.
TEST_F(TollinProgramTest, SecondCopyRestoresTheFirstAndEnds)
{
    writeSettings(KestrumAt1015);
    const QByteArray settings = settingsBytes();
    SingleInstance instance(InstanceLockName);
    ASSERT_TRUE(instance.claim());
    makeMainWindow().AnswerSecondCopies(instance);
    ASSERT_FALSE(main->isVisible());

    EXPECT_EQ(runTollinAlongside(), 0);
    EXPECT_TRUE(testing_env::spinUntil([this] { return main->isVisible(); }));
    EXPECT_EQ(settingsBytes(), settings);
    EXPECT_FALSE(QFile::exists(QFileInfo(QStringLiteral(TOLLIN_PROGRAM)).absolutePath() + "/Tollin.ess"));
}

TEST_F(TollinProgramTest, KestrumEventStartsAtItsMinuteInItsOwnFolderOnce)
{
    const QString record = useStandInAsKestrum("end-to-end-record.txt");
    writeSettings(KestrumAt1015);
    pinClock(2025, 3, 15, 10, 15, 0, 400);
    makeMainWindow();

    // The first tick comes after a second.
    EXPECT_EQ(standInRecord(record),
              QStringList({QFileInfo(QStringLiteral(TOLLIN_STANDIN)).canonicalPath(), "/DOWNLOAD_ALL:ON",
                           "/CLEAR_RESTART:OFF", "/UPDATE_TIME:OFF", "/SEND_SETUP:OFF", "/NETWORK:7", "/AUTO_MODEM:0123",
                           "456"}));
    EXPECT_EQ(main->Engine->TimerMinute->interval(), 60000);

    int launches = 0;
    platform::setLauncherForTesting([&launches](const platform::LaunchRequest&) { return ++launches > 0; });
    pinClock(2025, 3, 15, 10, 16, 0, 300);
    main->Engine->TimerMinuteTimer();
    platform::setLauncherForTesting({});
    EXPECT_EQ(launches, 0);
}

// The first copy dies while the second asks it for its window: the second takes its place and goes on as the
// first copy, in a folder of its own so that its settings stay out of the build.
TEST_F(TollinProgramTest, SecondCopyTakesThePlaceOfAFirstCopyThatDiesAsTheyTalk)
{
    const QString program = folder.path() + "/tollin";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLLIN_PROGRAM), program));
    DyingFirstCopy first;
    ASSERT_TRUE(first.listening());

    QProcess second;
    second.setProcessEnvironment(tollinEnvironment());
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted());
    const QString socket = SingleInstance::socketPath(InstanceLockName);
    const bool tookPlace = testing_env::spinUntil(
        [&] { return second.state() != QProcess::Running || (first.dead() && QFile::exists(socket)); }, 60000);
    EXPECT_TRUE(first.dead()) << "the second copy asked";
    EXPECT_TRUE(tookPlace && second.state() == QProcess::Running) << "the second copy ended";
    if (second.state() == QProcess::Running) {
        SingleInstance probe(InstanceLockName);
        EXPECT_FALSE(probe.claim());
        EXPECT_TRUE(probe.findWindow(TollinCaption, 10000)) << "the second copy answers as the first";
    }
    second.kill();
    second.waitForFinished();
}

// The user on another workspace, with no window there, starts Tollin again: Tollin's window comes to the user's
// workspace with the keyboard, as Kestrum's does.
TEST_F(TollinProgramTest, SecondStartFromAnotherWorkspaceBringsTheWindowThere)
{
    if (!testing_env::onDesktop())
        GTEST_SKIP() << "needs an X server with a window manager";
    SingleInstance instance(InstanceLockName);
    ASSERT_TRUE(instance.claim());
    makeMainWindow().AnswerSecondCopies(instance);
    ASSERT_TRUE(testing_env::waitUntilActive(*main).isEmpty());
    const auto xdotool = [](const QStringList& arguments) {
        QProcess run;
        run.start(QStringLiteral("xdotool"), arguments);
        run.waitForFinished(10000);
        return QString::fromLatin1(run.readAllStandardOutput()).trimmed();
    };
    const QString window = QString::number(main->windowHandle()->winId());
    ASSERT_EQ(xdotool({"get_desktop_for_window", window}), "0");
    xdotool({"set_desktop", "1"});
    ASSERT_TRUE(testing_env::spinUntil([&] { return xdotool({"get_desktop"}) == "1"; }, 5000));

    EXPECT_EQ(runTollinAlongside(), 0);
    EXPECT_TRUE(testing_env::spinUntil(
        [&] {
            return xdotool({"get_desktop"}) == xdotool({"get_desktop_for_window", window})
                   && testing_env::activeWindowId() == main->windowHandle()->winId();
        },
        5000))
        << "the user is on workspace " << xdotool({"get_desktop"}).toStdString() << ", Tollin's window on "
        << xdotool({"get_desktop_for_window", window}).toStdString() << "; the active window is "
        << testing_env::activeWindowId();
}
