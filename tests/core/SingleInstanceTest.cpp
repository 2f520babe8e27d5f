#include "TestEnvironment.h"
#include "platform/instance/SingleInstance.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

// Another copy's step run at the moment that matters: just before this process's next listen(), or just
// before it next removes the single-instance socket file. Connections that fail are counted.
namespace {
std::function<void()> beforeNextListen;
std::function<void()> beforeNextSocketUnlink;
QByteArray socketToWatch;
std::atomic<int> failedConnects{0};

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

extern "C" int unlink(const char* path)
{
    static const auto systemUnlink = systemCall<int(const char*)>("unlink");
    if (beforeNextSocketUnlink && path == socketToWatch)
        std::exchange(beforeNextSocketUnlink, {})();
    return systemUnlink(path);
}

extern "C" int connect(int descriptor, const sockaddr* address, socklen_t length)
{
    static const auto systemConnect = systemCall<int(int, const sockaddr*, socklen_t)>("connect");
    const int result = systemConnect(descriptor, address, length);
    if (result != 0)
        ++failedConnects;
    return result;
}

namespace {

const QString LockName = "Corvane Kestrum is wibbling";

TEST(SingleInstance, TheLockAndTheSocketLieInTheUsersRuntimeFolderWhereOnlyTheUserCanReachThem)
{
    const QString path = SingleInstance::socketPath(LockName);
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    EXPECT_EQ(path, runtime + "/Corvane-Kestrum-is-wibbling");
    EXPECT_EQ(SingleInstance::lockFilePath(LockName), runtime + "/Corvane-Kestrum-is-wibbling.lock");
    {
        SingleInstance first(LockName);
        ASSERT_TRUE(first.claim());
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        EXPECT_EQ(QFileInfo(path).permissions() & others, QFile::Permissions());
        EXPECT_EQ(QFileInfo(SingleInstance::lockFilePath(LockName)).permissions() & others, QFile::Permissions());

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

// Another copy started on a thread of its own: it claims the lock and stays until the test ends.
class CopyOnAThread {
public:
    CopyOnAThread()
        : thread_(QThread::create([this] { run(); }))
    {
        thread_->start();
    }
    ~CopyOnAThread()
    {
        {
            const std::lock_guard lock(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        thread_->wait();
    }

    // Until its claim has ended, or it has been refused twice and so waits for the first copy to answer.
    void waitUntilClaimedOrWaiting(int refusalsBefore)
    {
        const auto settled = [&] { return claimed_ || failedConnects - refusalsBefore >= 2; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::unique_lock lock(mutex_);
        while (!settled() && std::chrono::steady_clock::now() < deadline)
            changed_.wait_for(lock, std::chrono::milliseconds(1));
        EXPECT_TRUE(settled()) << "the other copy neither claimed nor waited";
    }
    void waitUntilClaimed()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return claimed_; });
    }
    bool first() const { return first_; }
    bool connected() const { return connected_; }

private:
    void run()
    {
        SingleInstance copy(LockName);
        const bool first = copy.claim();
        std::unique_lock lock(mutex_);
        first_ = first;
        connected_ = !copy.runningCopyGone();
        claimed_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return ending_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool claimed_ = false;
    bool first_ = false;
    bool connected_ = false;
    bool ending_ = false;
    std::unique_ptr<QThread> thread_; // last: it starts once the rest is made
};

// One copy claims the lock while another starts at the given moment inside that claim: one of the two becomes
// the first, never both, and the other is connected to it.
void expectOneFirstCopy(std::function<void()>& momentInsideTheClaim)
{
    SingleInstance one(LockName);
    std::optional<CopyOnAThread> other;
    momentInsideTheClaim = [&] {
        const int refusalsBefore = failedConnects;
        other.emplace();
        other->waitUntilClaimedOrWaiting(refusalsBefore);
    };
    const bool oneFirst = one.claim();
    momentInsideTheClaim = {};
    ASSERT_TRUE(other) << "the moment never came";
    other->waitUntilClaimed();
    EXPECT_NE(oneFirst, other->first());
    EXPECT_TRUE(oneFirst ? other->connected() : !one.runningCopyGone()) << "the second copy reaches the first";
    SingleInstance later(LockName);
    EXPECT_FALSE(later.claim()) << "the first copy's socket answers";
}

// A copy starting while the first is between taking the lock and listening waits for it to listen.
TEST(SingleInstance, ACopyStartingWhileAnotherIsNotYetListeningWaitsForIt)
{
    expectOneFirstCopy(beforeNextListen);
}

// A copy that starts as the first removes a crashed copy's socket file: a copy starting just then must neither
// lose its own socket to that removal nor become a first copy too.
TEST(SingleInstance, ACopyStartingWhileACrashedCopysSocketIsRemovedMakesNoSecondFirstCopy)
{
    socketToWatch = QFile::encodeName(SingleInstance::socketPath(LockName));
    leaveASocketWithNobodyListening(SingleInstance::socketPath(LockName));
    expectOneFirstCopy(beforeNextSocketUnlink);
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
// first runs to its end untouched by the leaving, and the next, told that it waits, starts only after it and is
// answered as it starts.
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
            EXPECT_TRUE(leaving.waitForReadyRead(10000)) << "not answered as it was taken up";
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
    ASSERT_TRUE(testing_env::spinUntil([&] { return next.bytesAvailable() >= 6; }));
    EXPECT_EQ(next.readAll(), "1\n3\n1\n") << "the question answered, the message held, then taken up";
}

} // namespace

namespace {

// A copy that is ending refuses the messages it still holds: a requester that waits is told so, and every refusal
// is reported with whether anybody waited for it, so that the copy can tell what became of a request nobody
// learnt the fate of.
TEST(SingleInstance, AnEndingCopyRefusesItsMessagesAndReportsThoseNobodyWaitsFor)
{
    SingleInstance first(LockName);
    ASSERT_TRUE(first.claim());
    bool ending = false;
    first.setHold([&](int, bool) { return ending ? QString() : QStringLiteral("busy"); });
    first.setRefusal([&] { return ending; });
    first.setDispatcher([](int message) { ADD_FAILURE() << "handled " << message; });
    QList<std::pair<int, bool>> refused;
    QObject::connect(&first, &SingleInstance::messageRefused,
                     [&](int message, bool requesterLeft) { refused.append({message, requesterLeft}); });
    int arrived = 0;
    QObject::connect(&first, &SingleInstance::messageArrived, [&] { ++arrived; });

    QLocalSocket leaving;
    QLocalSocket waiting;
    for (auto [socket, line] : {std::pair{&leaving, "7\n"}, std::pair{&waiting, "8\n"}}) {
        socket->connectToServer(SingleInstance::socketPath(LockName));
        ASSERT_TRUE(socket->waitForConnected());
        socket->write(line);
        socket->flush();
    }
    ASSERT_TRUE(testing_env::spinUntil([&] { return arrived == 2; }));
    ASSERT_TRUE(testing_env::spinUntil([&] { return waiting.canReadLine(); }));
    EXPECT_EQ(waiting.readLine(), "3\n") << "told that it waits";
    leaving.abort();
    // A question answered after the abort: by then the first copy has seen the other requester go.
    waiting.write("FIND Kestrum\n");
    ASSERT_TRUE(testing_env::spinUntil([&] { return waiting.canReadLine(); }));
    waiting.readLine();
    ending = true;
    ASSERT_TRUE(testing_env::spinUntil([&] { return waiting.bytesAvailable() >= 2; }));
    EXPECT_EQ(waiting.readAll(), "2\n");
    EXPECT_EQ(refused, (QList<std::pair<int, bool>>{{7, true}, {8, false}}));
}

} // namespace

namespace {

// Until the copy answers, even the question about its window waits. Then a message that passes is handled at
// once, while one that may wait waits for its hold, is told as it begins to wait and again only when the reason
// changes, and its requester is told that it waits.
TEST(SingleInstance, AMessageThatMayWaitWaitsForItsHoldWhileTheOthersPass)
{
    constexpr int Passes = 5;
    SingleInstance first(LockName);
    ASSERT_TRUE(first.claim());
    first.deferAnswers();
    QString heldFor = "the first reason";
    QList<bool> waitedWhenAsked;
    first.setHold([&](int, bool waits) {
        waitedWhenAsked << waits;
        return heldFor;
    });
    first.setPassing([](int message) { return message == Passes; });
    QStringList handled;
    first.setWindowFinder([](const QString&) { return true; });
    first.setDispatcher([&](int message) { handled << QString::number(message); });
    QStringList waiting;
    QObject::connect(&first, &SingleInstance::messageWaits,
                     [&](int message, const QString& until) { waiting << QString::number(message) + ": " + until; });

    QLocalSocket requester;
    requester.connectToServer(SingleInstance::socketPath(LockName));
    ASSERT_TRUE(requester.waitForConnected());
    int arrived = 0;
    QObject::connect(&first, &SingleInstance::messageArrived, [&] { ++arrived; });
    requester.write("FIND Kestrum\n7\n5\n");
    requester.flush();
    ASSERT_TRUE(testing_env::spinUntil([&] { return arrived == 2; }));
    requester.waitForReadyRead(0);
    EXPECT_EQ(requester.bytesAvailable(), 0) << "answered before the copy answers";

    first.startAnswering();
    ASSERT_TRUE(testing_env::spinUntil([&] { return requester.bytesAvailable() >= 6; }));
    EXPECT_EQ(requester.readAll(), "1\n3\n1\n") << "the question, the held message, the passing message";
    EXPECT_EQ(handled, QStringList{"5"});
    ASSERT_TRUE(testing_env::spinUntil([&] { return waitedWhenAsked.size() >= 3; }));
    EXPECT_EQ(waiting, QStringList{"7: the first reason"}) << "told once";
    EXPECT_EQ(waitedWhenAsked.first(), false);
    EXPECT_EQ(waitedWhenAsked.last(), true);
    heldFor = "the second reason";
    ASSERT_TRUE(testing_env::spinUntil([&] { return waiting.size() == 2; }));
    EXPECT_EQ(waiting.last(), "7: the second reason");
    EXPECT_EQ(requester.bytesAvailable(), 0) << "the requester is told once that it waits";

    heldFor.clear();
    ASSERT_TRUE(testing_env::spinUntil([&] { return requester.bytesAvailable() >= 2; }));
    EXPECT_EQ(requester.readAll(), "1\n");
    EXPECT_EQ(handled, (QStringList{"5", "7"}));
}

} // namespace
