/*
 * Makes a symbolic link to the device, and on destruction removes it only while it still points at
 * the same device.
 */
#include "SimDeviceLink.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string linkTarget(const std::string& path)
{
    std::vector<char> target(4096);
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // readlink adds no terminating NUL, so the returned length bounds the string; a failure gives
    // an empty string.
    return length < 0 ? std::string() : std::string(target.data(), size_t(length));
}

} // namespace

SimDeviceLink::~SimDeviceLink()
{
    if (!path_.empty() && linkTarget(path_) == device_)
        ::unlink(path_.c_str());
}

std::string SimDeviceLink::refusal(const std::string& path)
{
    struct stat status {};
    // A path that does not exist also passes, since lstat fails on it.
    if (::lstat(path.c_str(), &status) == 0 && !S_ISLNK(status.st_mode))
        return path + " exists and is not a symbolic link; it is left as it is";
    return {};
}

bool SimDeviceLink::make(const std::string& path, const std::string& device, std::string& error)
{
    // The process id keeps the temporary names of two simulators apart.
    const std::string temporary = path + ".new" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(device.c_str(), temporary.c_str()) != 0) {
        error = "cannot make a link at " + path + ": " + std::strerror(errno);
        return false;
    }
    error = refusal(path);
    // rename replaces an earlier link at path in one step.
    if (error.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = "cannot make a link at " + path + ": " + std::strerror(errno);
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Recorded only on success, so the destructor leaves alone any link it did not make.
    path_ = path;
    device_ = device;
    return true;
}
