#pragma once
// Starting a program or opening a file the way the scheduler's launches report it: the result is one of the
// shell's codes below, or above 32 when the start succeeded. Executables are started directly with their
// parameters split at blanks (never through a shell); other files open in the desktop's default application.

#include <QString>

namespace tollin {

constexpr int ShellOutOfResources = 0;  // any failure not named below
constexpr int ShellFileNotFound = 2;    // the file is empty or missing; bare names are looked up on PATH
constexpr int ShellPathNotFound = 3;    // the file's folder or the working folder is missing
constexpr int ShellBadFormat = 11;      // the file cannot be run or opened
constexpr int ShellStarted = 42;

int shellExecute(const QString& file, const QString& parameters, const QString& workingFolder);

} // namespace tollin
