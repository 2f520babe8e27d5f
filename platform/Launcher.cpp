/*
 * Sends every program start and document open through launch. launch uses the test launcher when
 * one is set. Otherwise documents go to QDesktopServices and programs to QProcess::startDetached.
 * splitCommandLine splits text into arguments and launches nothing.
 */
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {
namespace {

std::function<bool(const LaunchRequest&)>& launcherOverride()
{
    // One function-local static, made on first use, is shared by every call.
    static std::function<bool(const LaunchRequest&)> launcher;
    return launcher;
}

bool launch(const LaunchRequest& request)
{
    if (launcherOverride())
        return launcherOverride()(request);
    if (request.kind == LaunchRequest::Document)
        return QDesktopServices::openUrl(QUrl::fromLocalFile(request.target));
    return QProcess::startDetached(request.target, request.arguments, request.workingDir);
}

} // namespace

bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDir)
{
    // An empty program is refused before the test launcher or QProcess sees it.
    if (program.isEmpty())
        return false;
    return launch({LaunchRequest::Program, program, arguments, workingDir});
}

bool openDocument(const QString& path)
{
    if (path.isEmpty())
        return false;
    return launch({LaunchRequest::Document, path, {}, {}});
}

void setLauncherForTesting(std::function<bool(const LaunchRequest&)> launcher)
{
    launcherOverride() = std::move(launcher);
}

QStringList splitCommandLine(const QString& commandLine)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    bool hasPart = false; // "" is an empty argument, not nothing
    for (const QChar ch : commandLine) {
        // Quotes can open and close inside a word: a"b c"d gives the single part "ab cd".
        if (ch == u'"') {
            inQuotes = !inQuotes;
            hasPart = true;
        } else if (!inQuotes && (ch == u' ' || ch == u'\t')) {
            if (hasPart)
                parts << current;
            current.clear();
            hasPart = false;
        } else {
            current += ch;
            hasPart = true;
        }
    }
    // A quote left open keeps everything after it, blanks included, in the last part.
    if (hasPart)
        parts << current;
    return parts;
}

} // namespace platform
