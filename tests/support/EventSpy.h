#pragma once
// Hears every event sent to the watched object (to every object, when that is the application) while it lives,
// before the object does; the events go on as they would.

#include <QEvent>
#include <QObject>

#include <functional>

namespace testing_env {

class EventSpy : public QObject {
public:
    EventSpy(QObject& watched, std::function<void(QObject*, QEvent*)> heard)
        : watched_(watched)
        , heard_(std::move(heard))
    {
        watched_.installEventFilter(this);
    }

    ~EventSpy() override { watched_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        heard_(watched, event);
        return false;
    }

private:
    QObject& watched_;
    std::function<void(QObject*, QEvent*)> heard_;
};

} // namespace testing_env
