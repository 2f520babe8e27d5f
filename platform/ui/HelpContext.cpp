/*
 * Stores a widget's help context as a dynamic property and finds it by walking up parent widgets
 * to the window. A single application-wide event filter catches unmodified F1 presses aimed at
 * widgets and passes the context found to the installed opener.
 */
#include "platform/ui/HelpContext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform::ui {

namespace {

constexpr const char* HelpContextProperty = "helpContext";

// Sees a key press before the control that has the focus does; window shortcuts have been tried by then.
class HelpKey : public QObject {
public:
    explicit HelpKey(QObject* parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

    std::function<void(int)> opener;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Nothing is done before an opener is installed.
        if (event->type() != QEvent::KeyPress || !receiver->isWidgetType() || !opener)
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Only plain F1 opens help; F1 with Shift, Ctrl or any other modifier passes through.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        const int context = helpContext(static_cast<QWidget*>(receiver));
        if (context == 0)
            return false;
        opener(context);
        // Returning true stops the control from seeing this F1.
        return true;
    }
};

} // namespace

void setHelpContext(QWidget* widget, int context) { widget->setProperty(HelpContextProperty, context); }

int helpContext(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // A widget without the property reads as 0, the same as no topic.
        const int context = w->property(HelpContextProperty).toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

void installHelpKey(std::function<void(int context)> opener)
{
    // The QPointer clears if the filter is destroyed, so a later call makes a new one; otherwise
    // only the opener is replaced.
    static QPointer<HelpKey> helpKey;
    if (!helpKey)
        helpKey = new HelpKey(qApp);
    helpKey->opener = std::move(opener);
}

} // namespace platform::ui
