/*
 * Finds a library by a Windows-style name and loads it with dlopen. fileFor turns the name into a
 * lib<name>.so path in the name's own folder, else the test folder, else the program folder.
 * load(), symbol() and unload() share the handle, and load() and symbol() report every outcome
 * through setError. errorCode() and errorText() therefore describe the last of those calls.
 */
#include "platform/SharedLibrary.h"

#include "platform/Paths.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace platform {
namespace {

// The codes the program reports for a library that is there but cannot be loaded, and for a missing export.
constexpr int ErrorBadFormat = 193;
constexpr int ErrorProcNotFound = 127;

QString& searchDirOverride()
{
    static QString dir;
    return dir;
}

QString lastDlError()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

SharedLibrary::~SharedLibrary() = default;

QString SharedLibrary::fileFor(const QString& libraryName)
{
    const QString folder = extractFilePath(libraryName);
    QString base = extractFileName(libraryName);
    // ".dll" is dropped in any case: "Palix1000.dll" becomes "Palix1000", then
    // "<dir>libPalix1000.so".
    if (extractFileExt(base).compare(QLatin1String(".dll"), Qt::CaseInsensitive) == 0)
        base = changeFileExt(base, QString());
    const QString dir = !folder.isEmpty() ? folder
                        : !searchDirOverride().isEmpty() ? includeTrailingSlash(searchDirOverride())
                                                           : includeTrailingSlash(programDir());
    return dir + QStringLiteral("lib") + base + QStringLiteral(".so");
}

void SharedLibrary::setSearchDirForTesting(const QString& dir) { searchDirOverride() = dir; }

bool SharedLibrary::load(const QString& libraryName)
{
    unload();
    const QString file = fileFor(libraryName);
    // The file is checked first, so a missing one reports 126 instead of the loader's text.
    if (!QFileInfo(file).isFile())
        return setError(ErrorModuleNotFound, QStringLiteral("%1 was not found").arg(file));
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with 193;
    // RTLD_LOCAL keeps its symbols from later libraries.
    handle_ = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        return setError(ErrorBadFormat, lastDlError());
    return setError(0, {});
}

void SharedLibrary::unload()
{
    if (handle_)
        dlclose(handle_);
    handle_ = nullptr;
}

void* SharedLibrary::symbol(const char* name) const
{
    // Asking with no library loaded reports 126.
    if (!handle_) {
        setError(ErrorModuleNotFound, QStringLiteral("no library is loaded"));
        return nullptr;
    }
    // Clears any stale loader error, so lastDlError() tells of this lookup only.
    dlerror();
    void* address = dlsym(handle_, name);
    if (address)
        setError(0, {});
    else
        setError(ErrorProcNotFound, lastDlError());
    return address;
}

// The error fields are mutable, so the const symbol() can record its outcome too.
bool SharedLibrary::setError(int code, const QString& text) const
{
    errorCode_ = code;
    errorText_ = text;
    return code == 0;
}

} // namespace platform
