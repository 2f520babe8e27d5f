#include "TestEnvironment.h"
#include "platform/instance/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
TEST(SingleInstance, TakesOverTheSocketOfACopyThatCrashed)
{
    const QString path = SingleInstance::socketPath(LockName);
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), encoded.size() + 1);
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
    ASSERT_TRUE(QFile::exists(path));

    SingleInstance first(LockName);
    EXPECT_TRUE(first.claim());
    SingleInstance second(LockName);
    EXPECT_FALSE(second.claim()) << "the new first copy holds the lock";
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

} // namespace
