#include "platform/ui/FocusExit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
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

const char* const ActsDespiteRefusal = "platform.ui.actsDespiteRefusedExits";

QAbstractButton* actingDespiteRefusal(QWidget* widget)
{
    auto* button = qobject_cast<QAbstractButton*>(widget);
    return button && button->property(ActsDespiteRefusal).toBool() ? button : nullptr;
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
        qApp->installEventFilter(this);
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
                dropPressInDelivery(window, actingDespiteRefusal(now));
                break;
            }
        }
        running_ = false;
    }

    // A mouse press gives the focus before it reaches the control pressed, within the same delivery; a press
    // that arrives before the event loop next runs is that one. A focus moved by the keyboard leaves nothing
    // to drop, and the next run of the loop ends the watch. A left press on a button that acts despite the
    // refusal clicks it: its release may have gone to the refusal's message box.
    void dropPressInDelivery(QWidget* window, QAbstractButton* acting)
    {
        if (pressWindow_)
            return;
        pressWindow_ = window;
        actingButton_ = acting;
        QTimer::singleShot(0, this, [this] { stopDropping(); });
    }

    void stopDropping()
    {
        pressWindow_ = nullptr;
        actingButton_ = nullptr;
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            return enterRefused(receiver, static_cast<QKeyEvent*>(event));
        return pressDropped(receiver, event);
    }

    // The button a dialog clicks for this key: its default button at Enter, as QDialog finds it.
    static QPushButton* defaultButtonFor(QObject* receiver, const QKeyEvent* key)
    {
        auto* dialog = qobject_cast<QDialog*>(receiver);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool plain = key->modifiers() == Qt::NoModifier
                           || ((key->modifiers() & Qt::KeypadModifier) && key->key() == Qt::Key_Enter);
        if (!dialog || !enter || !plain)
            return nullptr;
        const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [](const QPushButton* button) { return button->isDefault() && button->isVisible(); });
        return found != buttons.end() && (*found)->isEnabled() ? *found : nullptr;
    }

    bool holdsEntry(const QWidget* focus) const
    {
        return std::any_of(entries_.begin(), entries_.end(),
                           [focus](const Entry& entry) { return entry.control && within(focus, entry.control); });
    }

    // Enter in a box clicks the dialog's default button without the focus leaving the box. The focus goes to
    // that button first, as a click would take it, so that the box's exit takes its value with its checks;
    // a refused exit keeps the button from acting.
    bool enterRefused(QObject* receiver, const QKeyEvent* key)
    {
        QPushButton* button = defaultButtonFor(receiver, key);
        QWidget* focus = QApplication::focusWidget();
        if (!button || !focus || focus == button || focus->window() != button->window() || !holdsEntry(focus))
            return false;
        const QPointer<QPushButton> target = button;
        target->setFocus(Qt::OtherFocusReason);
        return !target || QApplication::focusWidget() != target;
    }

    bool pressDropped(QObject* receiver, QEvent* event)
    {
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        if (!press || !receiver->isWidgetType() || static_cast<QWidget*>(receiver)->window() != pressWindow_)
            return false;
        const bool leftOnActing = event->type() == QEvent::MouseButtonPress && receiver == actingButton_.data()
                                  && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (leftOnActing)
            QMetaObject::invokeMethod(actingButton_, &QAbstractButton::click, Qt::QueuedConnection);
        stopDropping();
        return true;
    }

    std::vector<Entry> entries_;
    bool running_ = false;
    QPointer<QWidget> pressWindow_; // while set, the press in delivery to this window is dropped
    QPointer<QAbstractButton> actingButton_;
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

void actsDespiteRefusedExits(std::initializer_list<QAbstractButton*> buttons)
{
    for (QAbstractButton* button : buttons)
        button->setProperty(ActsDespiteRefusal, true);
}

} // namespace platform::ui
