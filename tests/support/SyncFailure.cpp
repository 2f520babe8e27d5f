#include "SyncFailure.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

std::mutex failingMutex;
std::string failingFolder; // with its trailing slash; empty while every sync goes through
std::atomic<int> refused{0};

// The path an open file was opened under. A file made without a name (O_TMPFILE) reads "<folder>/#<n> (deleted)",
// which still lies in its folder.
std::string pathOf(int fd)
{
    char link[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    return length > 0 ? std::string(link, size_t(length)) : std::string();
}

bool refuses(int fd)
{
    const std::lock_guard lock(failingMutex);
    if (failingFolder.empty() || pathOf(fd).rfind(failingFolder, 0) != 0)
        return false;
    ++refused;
    return true;
}

// The C library's own functions are wrapped: a call from anywhere in this program comes here first.
template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

int synced(int (*real)(int), int fd)
{
    if (!refuses(fd))
        return real(fd);
    errno = EIO;
    return -1;
}

} // namespace

extern "C" {

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return synced(real, fd);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    return synced(real, fd);
}

} // extern "C"

SyncFailure::SyncFailure(const QString& folder)
{
    const std::lock_guard lock(failingMutex);
    failingFolder = QFile::encodeName(QDir(folder).canonicalPath() + u'/').toStdString();
    refused = 0;
}

SyncFailure::~SyncFailure()
{
    const std::lock_guard lock(failingMutex);
    failingFolder.clear();
}

int SyncFailure::refusals() const { return refused; }
