#pragma once
// Starting programs and opening documents. A program is started with its arguments directly, never through
// a shell; a document opens in the desktop's default application. Tests replace both.

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

struct LaunchRequest {
    enum Kind { Program, Document } kind = Program;
    QString target;
    QStringList arguments;
    QString workingDir;
};

// Returns true when the program or document could be started.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDir = {});
bool openDocument(const QString& path);
void setLauncherForTesting(std::function<bool(const LaunchRequest&)> launcher); // empty restores

// Splits a command line at blanks, keeping double-quoted parts together and dropping the quotes.
QStringList splitCommandLine(const QString& commandLine);

} // namespace platform
