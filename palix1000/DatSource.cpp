/*
 * Wraps a POSIX file descriptor in a forward-reading buffer of BufferSize bytes. next hands out
 * pointers into the buffer; when a request does not fit, refill slides the unread bytes to the
 * front and reads more. skip either advances inside the buffer or seeks and drops it. position
 * adds offset_ to bufferStart_, so it stays a file offset across refills, and readAt uses pread
 * without moving it.
 */
#include "palix1000/DatSource.h"

#include "palix1000/ResultCode.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palix {

DatSource::DatSource() : buffer_(std::make_unique<std::uint8_t[]>(BufferSize)) {}

DatSource::~DatSource() { close(); }

int DatSource::checkReadable(const std::string& path)
{
    if (::access(path.c_str(), R_OK) == 0)
        return Success;
    // errno from access maps to the codes open uses, without its too-many-open and invalid-access
    // cases.
    switch (errno) {
    case ENOENT:
    case ENOTDIR:
        return SourceNotFound;
    case EACCES:
    case EPERM:
        return SourceAccessDenied;
    default:
        return SourceOpenFailed;
    }
}

int DatSource::open(const std::string& path)
{
    // Any earlier descriptor is closed first, so one DatSource can be reopened.
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
            return SourceNotFound;
        case EMFILE:
        case ENFILE:
            return SourceTooManyOpen;
        case EACCES:
        case EPERM:
            return SourceAccessDenied;
        case EINVAL:
            return SourceInvalidAccess;
        default:
            return SourceOpenFailed;
        }
    }
    struct stat info {};
    // If fstat itself fails, the file stays open and counts as readable.
    if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(); // a folder cannot be read as a file: refused as the file system refuses it elsewhere
        return SourceAccessDenied;
    }
    bufferStart_ = 0;
    offset_ = filled_ = 0;
    return Success;
}

void DatSource::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool DatSource::refill(std::size_t wanted)
{
    // Unread bytes move to the front so that any request up to BufferSize fits; e.g. offset_ 200
    // and filled_ 256 move 56 bytes and add 200 to bufferStart_, leaving position() unchanged.
    std::memmove(buffer_.get(), buffer_.get() + offset_, filled_ - offset_);
    bufferStart_ += offset_;
    filled_ -= offset_;
    offset_ = 0;
    while (filled_ < wanted) {
        // Short reads loop until wanted bytes are buffered; end of file (0) or an error other than
        // EINTR fails, and the bytes already read stay buffered.
        const ssize_t got = ::read(fd_, buffer_.get() + filled_, BufferSize - filled_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled_ += static_cast<std::size_t>(got);
    }
    return true;
}

const std::uint8_t* DatSource::next(std::size_t size)
{
    if (size > BufferSize || fd_ < 0)
        return nullptr;
    if (filled_ - offset_ < size && !refill(size))
        return nullptr;
    // The pointer stays valid only until a later next or skip, because refill moves the buffer's
    // contents.
    const std::uint8_t* bytes = buffer_.get() + offset_;
    offset_ += size;
    return bytes;
}

bool DatSource::read(void* destination, std::size_t size)
{
    const std::uint8_t* bytes = next(size);
    if (bytes)
        std::memcpy(destination, bytes, size);
    return bytes != nullptr;
}

void DatSource::skip(std::uint64_t size)
{
    const std::size_t buffered = filled_ - offset_;
    if (size <= buffered) {
        offset_ += static_cast<std::size_t>(size);
        return;
    }
    // Beyond the buffer, the target is clamped to the file size when fstat works; the buffer is
    // then dropped so the next read starts at target.
    std::uint64_t target = position() + size;
    struct stat info {};
    if (::fstat(fd_, &info) == 0)
        target = std::min(target, static_cast<std::uint64_t>(info.st_size));
    ::lseek(fd_, static_cast<off_t>(target), SEEK_SET);
    bufferStart_ = target;
    offset_ = filled_ = 0;
}

bool DatSource::readAt(std::uint64_t offset, void* destination, std::size_t size) const
{
    auto* bytes = static_cast<std::uint8_t*>(destination);
    while (size > 0) {
        // Loops over short reads and retries EINTR; end of file before size bytes gives false.
        const ssize_t got = ::pread(fd_, bytes, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace palix
