#pragma once
// Turns the requests to end that the system sends a desktop program (SIGTERM at the end of a session or from
// a process manager, SIGHUP, SIGINT from a terminal) into a close request of the main window, so the
// program ends the way it does when the user closes it.

#include <QObject>
#include <QSocketNotifier>
#include <memory>

class CloseRequestNotifier : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestNotifier(QObject* parent = nullptr);
    ~CloseRequestNotifier() override; // the signals get their default handling back

signals:
    void closeRequested();

private:
    void drain();

    std::unique_ptr<QSocketNotifier> notifier_;
};
