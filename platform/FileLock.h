#pragma once
// An exclusive lock on a file, held while the object lives or until it is let go. The kernel lets go of it
// when its holder ends, however it ends, so a crashed holder never leaves it taken. Threads of one process
// exclude each other too, since each lock has its own open file. The file is made when missing, readable and
// writable by the user alone, and stays when the lock is let go: removing it could part two later holders.

#include <QString>

namespace platform {

class FileLock {
public:
    enum class Wait { UntilFree, Never };
    enum class State { Free, Held, HeldByAnother, Failed };

    FileLock() = default; // holds nothing
    // Waits until the lock is free, or with Never finds it held by another at once.
    FileLock(const QString& fileName, Wait wait);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    int error() const { return error_; } // why it failed, as errno

private:
    void letGo();

    int descriptor_ = -1;
    State state_ = State::Free;
    int error_ = 0;
};

} // namespace platform
