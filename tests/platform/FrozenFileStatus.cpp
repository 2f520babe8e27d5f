/*
 * Replaces the process's stat, stat64, fstat and fstat64. Each replacement calls the next
 * definition found by the dynamic linker. When a FrozenFileStatus is alive and the path matches,
 * the first successful look records the device, inode and times, and every later look has them
 * overwritten with the recorded ones. The constructor sets the watched paths and clears the
 * record, and the destructor clears the paths. One mutex guards this shared state, because the
 * calls can come from any thread.
 */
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
// fstat learns the path only from the /proc link, which names the resolved folder, so a watched
// path reached through a linked folder must also be matched in that form.
std::string frozenCanonicalPath; // as an open file's link names it
// Only the device, inode and the two times are filled in and copied back. The size and all other
// fields stay as reported.
std::optional<struct stat> firstLook;

// The status functions are the C library's own, wrapped: a call from anywhere in this program comes here.
template <class Function>
Function next(const char* name)
{
    // RTLD_NEXT finds the definition that comes after this one in lookup order, so a replacement
    // never calls itself.
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string pathOf(int fd)
{
    char link[PATH_MAX];
    // readlink does not terminate the buffer, so the returned length builds the string. A failure
    // gives an empty path, which never matches while something is frozen.
    const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    return length > 0 ? std::string(link, size_t(length)) : std::string();
}

template <class Status>
void freezeIfWatched(const std::string& path, Status* status)
{
    const std::lock_guard lock(frozenMutex);
    if (frozenPath.empty() || (path != frozenPath && path != frozenCanonicalPath))
        return;
    // The first successful look after the constructor is only recorded and passes through as
    // reported.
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

std::string pathOf(const char* path) { return path; }

// Runs the C library's own function and freezes what it reports for the watched path.
template <class File, class Status>
int lookedAt(int (*real)(File, Status*), File file, Status* status)
{
    const int result = real(file, status);
    // Failed calls pass through unchanged. The cheap check comes first so that fstat resolves its
    // path only while a freeze is active.
    if (result == 0 && watching())
        freezeIfWatched(pathOf(file), status);
    return result;
}

} // namespace

extern "C" {

int stat(const char* __restrict path, struct stat* __restrict status) noexcept
{
    // The real function is looked up once, on the first call, and kept in a local static.
    static const auto real = next<int (*)(const char*, struct stat*)>("stat");
    return lookedAt(real, path, status);
}

int stat64(const char* __restrict path, struct stat64* __restrict status) noexcept
{
    static const auto real = next<int (*)(const char*, struct stat64*)>("stat64");
    return lookedAt(real, path, status);
}

int fstat(int fd, struct stat* status) noexcept
{
    static const auto real = next<int (*)(int, struct stat*)>("fstat");
    return lookedAt(real, fd, status);
}

int fstat64(int fd, struct stat64* status) noexcept
{
    static const auto real = next<int (*)(int, struct stat64*)>("fstat64");
    return lookedAt(real, fd, status);
}

} // extern "C"

FrozenFileStatus::FrozenFileStatus(const QString& path)
{
    const std::lock_guard lock(frozenMutex);
    const QFileInfo file(path);
    frozenPath = QFile::encodeName(path).toStdString();
    // The folder is resolved and the file name is kept, because the file itself may not exist yet.
    // The canonical form of a missing folder is empty, which is why the folder must exist.
    frozenCanonicalPath = QFile::encodeName(QFileInfo(file.absolutePath()).canonicalFilePath() + u'/' + file.fileName()).toStdString();
    // Clearing the record makes the next look the new reference.
    firstLook.reset();
}

FrozenFileStatus::~FrozenFileStatus()
{
    const std::lock_guard lock(frozenMutex);
    frozenPath.clear();
    frozenCanonicalPath.clear();
}
