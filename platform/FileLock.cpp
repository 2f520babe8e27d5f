/*
 * Takes an exclusive flock on a descriptor opened for the file (created when missing) and records
 * the outcome in state_ and error_. The constructor opens, locks, and on any failure closes the
 * descriptor at once. letGo, shared by the destructor and move assignment, closes the descriptor,
 * which releases the lock. A move hands the descriptor over and leaves the source Free with -1.
 */
#include "platform/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {

FileLock::FileLock(const QString& fileName, Wait wait)
    : descriptor_(::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    if (descriptor_ < 0) {
        error_ = errno;
        state_ = State::Failed;
        return;
    }
    // LOCK_NB makes flock fail with EWOULDBLOCK instead of blocking when another holds the lock.
    const int operation = wait == Wait::UntilFree ? LOCK_EX : LOCK_EX | LOCK_NB;
    int result;
    // A signal can interrupt a waiting flock with EINTR; the call is retried rather than reported
    // as a failure.
    do
        result = ::flock(descriptor_, operation);
    while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Held;
        return;
    }
    error_ = errno;
    // Only EWOULDBLOCK means another holder; any other errno is Failed. letGo then closes the
    // descriptor but keeps this state, since it only turns Held into Free.
    state_ = error_ == EWOULDBLOCK ? State::HeldByAnother : State::Failed;
    letGo();
}

FileLock::~FileLock() { letGo(); }

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
    , state_(std::exchange(other.state_, State::Free))
    , error_(other.error_)
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        // The lock this object holds is let go before it takes over the other's descriptor.
        letGo();
        descriptor_ = std::exchange(other.descriptor_, -1);
        state_ = std::exchange(other.state_, State::Free);
        error_ = other.error_;
    }
    return *this;
}

// Closing the file's last descriptor lets go of the lock.
void FileLock::letGo()
{
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
    if (state_ == State::Held)
        state_ = State::Free;
}

} // namespace platform
