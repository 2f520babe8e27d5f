#include "TestEnvironment.h"
#include "platform/instance/SingleInstance.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

// Another copy's step run at the moment that matters: just before this process's next listen(), or just after
// its next connect().
namespace {
std::function<void()> beforeNextListen;
std::function<void()> afterNextConnect;

template <typename Function>
Function* systemCall(const char* name)
{
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int listen(int descriptor, int backlog)
{
    static const auto systemListen = systemCall<int(int, int)>("listen");
    if (const auto step = std::exchange(beforeNextListen, {}))
        step();
    return systemListen(descriptor, backlog);
}

extern "C" int connect(int descriptor, const sockaddr* address, socklen_t length)
{
    static const auto systemConnect = systemCall<int(int, const sockaddr*, socklen_t)>("connect");
    const int result = systemConnect(descriptor, address, length);
    const int error = errno;
    if (const auto step = std::exchange(afterNextConnect, {}))
        step();
    errno = error;
    return result;
}

namespace {

const QString LockName = "Corvane Kestrum is wibbling";

TEST(SingleInstance, TheLockIsASocketInTheUsersRuntimeFolderThatOnlyTheUserCanReach)
{
    const QString path = SingleInstance::socketPath(LockName);
    EXPECT_EQ(path, QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/Corvane-Kestrum-is-wibbling");
    {
        SingleInstance first(LockName);
        ASSERT_TRUE(first.claim());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(path).permissions() & others, QFile::Permissions());

        SingleInstance second(LockName);
        EXPECT_FALSE(second.claim());
    }
    EXPECT_FALSE(QFile::exists(path));
    SingleInstance next(LockName);
    EXPECT_TRUE(next.claim()) << "the lock is free again once the first copy has ended";
}

// A copy that crashed leaves its socket file with nobody listening.
void leaveASocketWithNobodyListening(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size() + 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFile::exists(path));
}

TEST(SingleInstance, TakesOverTheSocketOfACopyThatCrashed)
{
    leaveASocketWithNobodyListening(SingleInstance::socketPath(LockName));
    SingleInstance first(LockName);
    EXPECT_TRUE(first.claim());
    SingleInstance second(LockName);
    EXPECT_FALSE(second.claim()) << "the new first copy holds the lock";
}

// One copy claims the lock while another's claim runs at the given moment inside that claim: one of the two
// becomes the first, never both, and its socket answers.
void expectOneFirstCopy(std::function<void()>& momentInsideTheClaim)
{
    SingleInstance one(LockName);
    SingleInstance other(LockName);
    bool otherFirst = false;
    momentInsideTheClaim = [&] { otherFirst = other.claim(); };
    const bool oneFirst = one.claim();
    EXPECT_NE(oneFirst, otherFirst);
    SingleInstance later(LockName);
    EXPECT_FALSE(later.claim()) << "the first copy's socket answers";
}

// A copy starting while another is between making its socket and listening on it must not take the other's
// socket for a crashed copy's.
TEST(SingleInstance, ACopyStartingWhileAnotherIsNotYetListeningLeavesItsLock)
{
    expectOneFirstCopy(beforeNextListen);
}

// Two copies find a crashed copy's socket at once: the one that takes it over keeps its own socket.
TEST(SingleInstance, TwoCopiesTakingOverACrashedCopysSocketAtOnceMakeOneFirstCopy)
{
    leaveASocketWithNobodyListening(SingleInstance::socketPath(LockName));
    expectOneFirstCopy(afterNextConnect);
}

// A first copy that is shutting down lets go of the lock without answering a later copy, which then takes
// over; a first copy that answers keeps it.
TEST(SingleInstance, ALaterCopyTakesOverTheLockOfAFirstCopyThatLetsGoUnanswered)
{
    SingleInstance first(LockName);
    ASSERT_TRUE(first.claim());
    SingleInstance later(LockName);
    ASSERT_FALSE(later.claim());
    EXPECT_FALSE(later.runningCopyGone());

    first.release();
    EXPECT_FALSE(QFile::exists(SingleInstance::socketPath(LockName)));
    EXPECT_FALSE(later.findWindow("Corvane Kestrum Plus", 5000));
    EXPECT_TRUE(later.runningCopyGone());
    EXPECT_TRUE(later.claim()) << "the later copy becomes the first";
    SingleInstance third(LockName);
    EXPECT_FALSE(third.claim());
}

// A message's handling may run nested message loops for minutes (an automated contact, then a box that waits
// for the user). Its requester may give up and leave meanwhile, and another copy may ask for the next one: the
// first runs to its end untouched by the leaving, and the next starts only after it, still answered.
TEST(SingleInstance, AMessageRunsToItsEndWhileItsRequesterLeavesAndTheNextWaitsForIt)
{
    SingleInstance first(LockName);
    ASSERT_TRUE(first.claim());
    QLocalSocket leaving;
    QLocalSocket next;
    QStringList handling;
    first.setWindowFinder([](const QString&) { return true; });
    first.setDispatcher([&](int message) {
        handling << "begin " + QString::number(message);
        if (message == 1) {
            leaving.abort();
            next.connectToServer(SingleInstance::socketPath(LockName));
            next.write("FIND Kestrum\n2\n");
            QEventLoop contact;
            QObject::connect(&next, &QLocalSocket::readyRead, &contact, &QEventLoop::quit);
            QTimer::singleShot(10000, &contact, &QEventLoop::quit);
            contact.exec();
        }
        handling << "end " + QString::number(message);
    });
    leaving.connectToServer(SingleInstance::socketPath(LockName));
    ASSERT_TRUE(leaving.waitForConnected());
    leaving.write("1\n");
    leaving.flush();

    ASSERT_TRUE(testing_env::spinUntil([&] { return handling.size() == 4; }));
    EXPECT_EQ(handling.join(", ").toStdString(), "begin 1, end 1, begin 2, end 2");
    ASSERT_TRUE(testing_env::spinUntil([&] { return next.bytesAvailable() >= 4; }));
    EXPECT_EQ(next.readAll(), "1\n1\n") << "the question and the message are both answered";
}

} // namespace
