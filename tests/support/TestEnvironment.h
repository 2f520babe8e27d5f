#pragma once
// Shared by every test program: main() makes an offscreen QApplication, points the settings store and the
// XDG folders at a fresh temporary folder for this process, and runs the tests.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_env {

QString tempDir();                           // this process's scratch folder
QString fixturePath(const QString& name);    // a file under tests/fixtures
QString writeTempFile(const QString& name, const QByteArray& bytes); // into tempDir(), returns its path
// Runs the event loop (which worker threads' calls to the main thread need) until cond holds; false when
// timeoutMs passes first. One pass at a time, so cond sees every step.
bool spinUntil(const std::function<bool()>& cond, int timeoutMs = 10000);
// Runs a built program to its end (at most a minute) while this process goes on handling its own events.
// Returns its exit code, -1 when it had to be killed, -2 when it crashed.
int runProgramAlongside(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment);

} // namespace testing_env
