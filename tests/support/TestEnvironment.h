#pragma once
// Shared by every test program: main() makes an offscreen QApplication, points the settings store and the
// XDG folders at a fresh temporary folder for this process, and runs the tests.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace testing_env {

QString tempDir();                           // this process's scratch folder
QString fixturePath(const QString& name);    // a file under tests/fixtures
QString writeTempFile(const QString& name, const QByteArray& bytes); // into tempDir(), returns its path
// Runs the event loop (which worker threads' calls to the main thread need) until cond holds; false when
// timeoutMs passes first. One pass at a time, so cond sees every step.
bool spinUntil(const std::function<bool()>& cond, int timeoutMs = 10000);
// Whether the tests run on an X server with a window manager (tests/support/on-desktop) rather than offscreen.
bool onDesktop();
// Shows a window and, on a desktop, waits until the window manager has put it on the screen.
void showWindow(QWidget& window);
// Runs a built program to its end (at most a minute) while this process goes on handling its own events.
// Returns its exit code, -1 when it had to be killed, -2 when it crashed. Its standard error goes to this
// process's, or into standardError when given.
int runProgramAlongside(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        QByteArray* standardError = nullptr);

} // namespace testing_env
