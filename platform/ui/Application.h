#pragma once
// The program's application object. terminate() ends the program: called before run() it makes run()
// return without entering the message loop, called later it leaves the loop. An exception that escapes an
// event handler is shown in a message box and the loop goes on. A window asked to close again while it is
// still deciding on a close (its close asks the user in a box) keeps to that decision: the second request is
// turned down.

#include <QApplication>
#include <QSet>
#include <functional>

namespace platform::ui {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    void terminate();
    bool isTerminated() const { return terminated_; }
    int run(); // the message loop's exit code, 0 when terminated before it

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of an exception that escaped a handler in an error box captioned with the program's
    // title. Tests replace the box; empty restores it.
    static void showException(const QString& message);
    // The title as the program's own message boxes carry it (not the display name, which window titles get).
    static void setTitle(const QString& title);
    static void setExceptionReporterForTesting(std::function<void(const QString&)> reporter);

private:
    bool deliver(QObject* receiver, QEvent* event);

    bool terminated_ = false;
    QSet<QObject*> closingWindows_; // the native windows whose close is being decided
};

} // namespace platform::ui
