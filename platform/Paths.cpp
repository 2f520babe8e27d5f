#include "platform/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {
namespace {

QString& programDirOverride()
{
    static QString dir;
    return dir;
}

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (or in a library loaded without one) ask the kernel.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

// Index of the dot that starts the extension of the last name in path, or -1.
qsizetype extensionDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? dot : -1;
}

} // namespace

QString programDir()
{
    if (!programDirOverride().isEmpty())
        return programDirOverride();
    return excludeTrailingSlash(executableDir());
}

void setProgramDirForTesting(const QString& dir) { programDirOverride() = excludeTrailingSlash(dir); }

QString programFile(const QString& name) { return includeTrailingSlash(programDir()) + name; }

QString extractFileName(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString extractFilePath(const QString& path) { return path.left(path.lastIndexOf(u'/') + 1); }

QString extractFileDir(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    // A slash that is the root or follows another slash stays, so "/x" gives "/" rather than "".
    if (slash > 0 && path[slash - 1] != u'/')
        return path.left(slash);
    return path.left(slash + 1);
}

QString extractFileExt(const QString& path)
{
    const qsizetype dot = extensionDot(path);
    return dot < 0 ? QString() : path.mid(dot);
}

QString changeFileExt(const QString& path, const QString& ext)
{
    const qsizetype dot = extensionDot(path);
    return (dot < 0 ? path : path.left(dot)) + ext;
}

QString includeTrailingSlash(const QString& dir) { return dir.endsWith(u'/') ? dir : dir + u'/'; }

QString excludeTrailingSlash(const QString& dir) { return dir.endsWith(u'/') ? dir.chopped(1) : dir; }

} // namespace platform
