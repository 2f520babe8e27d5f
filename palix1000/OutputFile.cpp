/*
 * Writes an export to a hidden temporary file in the target's folder and renames it over the final
 * path only on commit. create checks the target, then claims a new temporary name with O_EXCL;
 * write fills a 256 KiB buffer and passes it through writeAll when it would overflow; commit
 * flushes, syncs, closes and renames; discard and the destructor close and unlink the temporary
 * file. failed_ and error_ keep the first failure, so later writes and commit report code 12 plus
 * the offset and error() still gives the errno that caused it.
 */
#include "palix1000/OutputFile.h"

#include "palix1000/ResultCode.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palix {
namespace {

// Keeps the name of the file being written within the file system's name limit.
constexpr std::size_t MaxTempNameStem = 200;
constexpr int TempNameAttempts = 100;

// For "out/run.txt", process 4321, sequence 0 and attempt 0 this gives
// "out/.run.txt.4321-0-0.partial"; being in the same folder, the later rename stays within one
// file system.
std::string tempPathFor(const std::string& path, int attempt)
{
    // Shared across calls and threads, so two exports in one process never make the same name.
    static std::atomic<unsigned> sequence{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%d-%u-%d.partial", static_cast<int>(::getpid()),
                  sequence.fetch_add(1), attempt);
    return folder + "." + name.substr(0, MaxTempNameStem) + suffix;
}

} // namespace

OutputFile::OutputFile(int codeOffset) : codeOffset_(codeOffset), buffer_(std::make_unique<char[]>(BufferSize)) {}

OutputFile::~OutputFile() { discard(); }

// Maps the errno of a failed open to codes 7..11, shifted by the offset, and keeps the errno for
// error().
int OutputFile::openFailure(int error)
{
    error_ = error;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return OutputPathNotFound + codeOffset_;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return OutputAccessDenied + codeOffset_;
    case EMFILE:
    case ENFILE:
        return OutputTooManyOpen + codeOffset_;
    case EINVAL:
        return OutputInvalidAccess + codeOffset_;
    default:
        return OutputOpenFailed + codeOffset_;
    }
}

int OutputFile::create(const std::string& path)
{
    discard();
    path_ = path;
    failed_ = false;
    error_ = 0;
    buffered_ = 0;
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return openFailure(EISDIR);
    // A target that exists but is not writable fails here, before a temporary file is made.
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return openFailure(errno); // a read-only export is not replaced
    // Only a name collision (EEXIST) moves on to the next attempt; any other error stops at once.
    for (int attempt = 0; attempt < TempNameAttempts && fd_ < 0; ++attempt) {
        tempPath_ = tempPathFor(path, attempt);
        fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            return openFailure(errno);
    }
    if (fd_ < 0)
        return openFailure(EEXIST);
    // The replacement takes the existing file's permission bits, so the rename does not change
    // them.
    if (exists)
        ::fchmod(fd_, existing.st_mode & 07777);
    return Success;
}

int OutputFile::writeFailure(int error)
{
    // Keeps the first errno when later steps fail too.
    if (error_ == 0)
        error_ = error;
    failed_ = true;
    return OutputWriteFailed + codeOffset_;
}

int OutputFile::write(std::string_view bytes)
{
    if (failed_ || fd_ < 0)
        return OutputWriteFailed + codeOffset_;
    // The buffer is flushed before it would overflow; a piece larger than the whole buffer then
    // goes straight to the file.
    if (buffered_ + bytes.size() > BufferSize && !flush())
        return OutputWriteFailed + codeOffset_;
    if (bytes.size() > BufferSize)
        return writeAll(bytes.data(), bytes.size()) ? Success : OutputWriteFailed + codeOffset_;
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
    return Success;
}

bool OutputFile::flush()
{
    const bool written = writeAll(buffer_.get(), buffered_);
    buffered_ = 0;
    return written;
}

bool OutputFile::writeAll(const char* bytes, std::size_t size)
{
    while (size > 0 && !failed_) {
        const ssize_t done = ::write(fd_, bytes, size);
        // A write interrupted by a signal is retried; a write of zero bytes is treated as EIO so
        // the loop cannot spin.
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            writeFailure(done < 0 ? errno : EIO);
            break;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return !failed_;
}

int OutputFile::commit()
{
    if (fd_ < 0)
        return Success;
    // The sync runs only when the flush succeeded; a failed flush has already set failed_.
    if (flush() && ::fsync(fd_) != 0)
        writeFailure(errno);
    closeDescriptor();
    // The rename is skipped after any failure, so the file at path_ keeps its earlier contents.
    if (!failed_ && ::rename(tempPath_.c_str(), path_.c_str()) != 0)
        writeFailure(errno);
    if (failed_) {
        ::unlink(tempPath_.c_str());
        return OutputWriteFailed + codeOffset_;
    }
    return Success;
}

void OutputFile::discard()
{
    if (fd_ < 0)
        return;
    closeDescriptor();
    ::unlink(tempPath_.c_str());
}

void OutputFile::closeDescriptor()
{
    // A failed close also counts as a write failure and makes commit fail.
    if (::close(fd_) != 0)
        writeFailure(errno);
    fd_ = -1;
    buffered_ = 0;
}

} // namespace palix
