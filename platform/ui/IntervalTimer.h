#pragma once
// A timer that is switched by enabled() and interval() together: it runs only while it is enabled and its
// interval is above 0, so a 0 ms interval never fires. Changing the interval of a running timer starts
// its count again; enabling a timer that is already enabled does not. Like a timer placed on a form it
// starts enabled with 1000 ms: set enabled false in the constructor that makes it when it should wait.

#include <QObject>
#include <QTimer>

namespace platform::ui {

class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int interval() const { return intervalMs_; }
    void setInterval(int intervalMs); // below 0 counts as 0
    bool isRunning() const { return timer_.isActive(); }

signals:
    void timeout();

private:
    void update();

    QTimer timer_;
    bool enabled_ = true;
    int intervalMs_ = 1000;
};

} // namespace platform::ui
