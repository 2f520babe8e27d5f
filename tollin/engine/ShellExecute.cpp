/*
 * Checks the working folder, the file's folder and the file itself before starting anything, then
 * either starts an executable directly or hands the file to the desktop opener, and maps each
 * outcome to one of the header's result codes.
 */
#include "tollin/engine/ShellExecute.h"

#include "platform/Launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tollin {
namespace {

// A name without a folder is a program on PATH when there is one, else a file in the current folder.
QString resolve(const QString& file)
{
    if (file.contains(u'/'))
        return file;
    const QString onPath = QStandardPaths::findExecutable(file);
    return onPath.isEmpty() ? file : onPath;
}

} // namespace

int shellExecute(const QString& file, const QString& parameters, const QString& workingFolder)
{
    // The working folder is checked before the file name, so a missing working folder reports
    // ShellPathNotFound even when the file name is empty.
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return ShellPathNotFound;
    if (file.isEmpty())
        return ShellFileNotFound;
    const QFileInfo target(resolve(file));
    if (!target.absoluteDir().exists())
        return ShellPathNotFound;
    if (!target.exists())
        return ShellFileNotFound;
    // Only a regular executable file is started directly; folders and other files go to the
    // desktop opener.
    if (target.isFile() && target.isExecutable()) {
        const bool started = platform::startProgram(target.absoluteFilePath(), platform::splitCommandLine(parameters),
                                                    workingFolder);
        return started ? ShellStarted : ShellBadFormat;
    }
    if (platform::openDocument(target.absoluteFilePath()))
        return ShellStarted;
    // When the opener fails, a plain file reports ShellBadFormat and anything else, such as a
    // folder, reports ShellOutOfResources.
    return target.isFile() ? ShellBadFormat : ShellOutOfResources;
}

} // namespace tollin
