#include "FrozenFileStatus.h"

#include <QFile>
#include <QFileInfo>
#include <climits>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex frozenMutex;
std::string frozenPath; // empty while nothing is frozen
std::string frozenCanonicalPath; // as an open file's link names it
std::optional<struct stat> firstLook;

// The status functions are the C library's own, wrapped: a call from anywhere in this program comes here.
template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd)
{
    char link[PATH_MAX];
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    return length > 0 ? std::string(link, size_t(length)) : std::string();
}

template <class Status>
void freezeIfWatched(const std::string& path, Status* status)
{
    const std::lock_guard lock(frozenMutex);
    if (frozenPath.empty() || (path != frozenPath && path != frozenCanonicalPath))
        return;
    if (!firstLook) {
        firstLook.emplace();
        firstLook->st_dev = status->st_dev;
        firstLook->st_ino = status->st_ino;
        firstLook->st_mtim = status->st_mtim;
        firstLook->st_ctim = status->st_ctim;
        return;
    }
    status->st_dev = firstLook->st_dev;
    status->st_ino = firstLook->st_ino;
    status->st_mtim = firstLook->st_mtim;
    status->st_ctim = firstLook->st_ctim;
}

bool watching()
{
    const std::lock_guard lock(frozenMutex);
    return !frozenPath.empty();
}

} // namespace

extern "C" {

int stat(const char* __restrict path, struct stat* __restrict status) noexcept
{
    static const auto real = next<int (*)(const char*, struct stat*)>("stat");
    const int result = real(path, status);
    if (result == 0 && watching())
        freezeIfWatched(path, status);
    return result;
}

int stat64(const char* __restrict path, struct stat64* __restrict status) noexcept
{
    static const auto real = next<int (*)(const char*, struct stat64*)>("stat64");
    const int result = real(path, status);
    if (result == 0 && watching())
        freezeIfWatched(path, status);
    return result;
}

int fstat(int fd, struct stat* status) noexcept
{
    static const auto real = next<int (*)(int, struct stat*)>("fstat");
    const int result = real(fd, status);
    if (result == 0 && watching())
        freezeIfWatched(pathOf(fd), status);
    return result;
}

int fstat64(int fd, struct stat64* status) noexcept
{
    static const auto real = next<int (*)(int, struct stat64*)>("fstat64");
    const int result = real(fd, status);
    if (result == 0 && watching())
        freezeIfWatched(pathOf(fd), status);
    return result;
}

} // extern "C"

FrozenFileStatus::FrozenFileStatus(const QString& path)
{
    const std::lock_guard lock(frozenMutex);
    const QFileInfo file(path);
    frozenPath = QFile::encodeName(path).toStdString();
    frozenCanonicalPath = QFile::encodeName(QFileInfo(file.absolutePath()).canonicalFilePath() + u'/' + file.fileName()).toStdString();
    firstLook.reset();
}

FrozenFileStatus::~FrozenFileStatus()
{
    const std::lock_guard lock(frozenMutex);
    frozenPath.clear();
    frozenCanonicalPath.clear();
}
