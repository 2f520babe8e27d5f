#pragma once
// Helpers of the core suite: a program folder holding the string-table file, a clean Settings key, and the
// settings store as the program sees it.

#include <QProcessEnvironment>
#include <QString>
#include <map>

namespace core_testing {

// A folder that stands for the program folder: it holds "Lexen.dll" unless withLexen is false.
QString programFolder(bool withLexen = true);
// Points the program folder at programFolder(withLexen).
void useProgramFolder(bool withLexen = true);

// Removes \Software\Corvane\Kestrum and everything below it from this process's store.
void clearKestrumKey();
// Makes \Software\Corvane\Kestrum\Settings exist, empty.
void createSettingsKey();

// Every file under a folder with its content, to show that nothing was written.
std::map<QString, QByteArray> snapshot(const QString& folder);

// The environment of a built program started by a test: leaks are not reported unless the test run asks.
QProcessEnvironment programEnvironment();
// The settings store of a program started with the given configuration folder.
QString storeFileUnder(const QString& configHome);

} // namespace core_testing
