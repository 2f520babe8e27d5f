#include "platform/ui/FocusExit.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

bool within(const QWidget* widget, const QWidget* control)
{
    return widget && (widget == control || control->isAncestorOf(widget));
}

int depth(const QWidget* widget)
{
    int levels = 0;
    for (; widget; widget = widget->parentWidget())
        ++levels;
    return levels;
}

class ExitWatcher : public QObject {
public:
    explicit ExitWatcher(QObject* parent)
        : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, &ExitWatcher::focusChanged);
    }

    void add(QWidget* control, QObject* context, std::function<void()> handler)
    {
        entries_.push_back({control, context, std::move(handler)});
    }

private:
    struct Entry {
        QPointer<QWidget> control;
        QPointer<QObject> context;
        std::function<void()> handler;
    };

    void focusChanged(QWidget* old, QWidget* now)
    {
        if (running_ || !old || !now || old->window() != now->window())
            return;
        std::erase_if(entries_, [](const Entry& entry) { return !entry.control || !entry.context; });
        std::vector<Entry> left;
        for (const Entry& entry : entries_) {
            if (within(old, entry.control) && !within(now, entry.control))
                left.push_back(entry);
        }
        std::stable_sort(left.begin(), left.end(),
                         [](const Entry& a, const Entry& b) { return depth(a.control) > depth(b.control); });
        QWidget* window = now->window();
        running_ = true;
        for (const Entry& entry : left) {
            if (entry.control && entry.context)
                entry.handler();
            if (QApplication::focusWidget() != now) {
                dropPressInDelivery(window);
                break;
            }
        }
        running_ = false;
    }

    // A mouse press gives the focus before it reaches the control pressed, within the same delivery; a press
    // that arrives before the event loop next runs is that one. A focus moved by the keyboard leaves nothing
    // to drop, and the next run of the loop ends the watch.
    void dropPressInDelivery(QWidget* window)
    {
        if (pressWindow_)
            return;
        pressWindow_ = window;
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { stopDropping(); });
    }

    void stopDropping()
    {
        pressWindow_ = nullptr;
        qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (!press || !receiver->isWidgetType() || static_cast<QWidget*>(receiver)->window() != pressWindow_)
            return false;
        stopDropping();
        return true;
    }

    std::vector<Entry> entries_;
    bool running_ = false;
    QPointer<QWidget> pressWindow_; // while set, the press in delivery to this window is dropped
};

ExitWatcher& watcher()
{
    static QPointer<ExitWatcher> instance;
    if (!instance)
        instance = new ExitWatcher(qApp);
    return *instance;
}

} // namespace

void onExit(QWidget* control, QObject* context, std::function<void()> handler)
{
    watcher().add(control, context, std::move(handler));
}

} // namespace platform::ui
