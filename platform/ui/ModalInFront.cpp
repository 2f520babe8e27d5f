#include "platform/ui/ModalInFront.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace platform::ui {
namespace {

bool isModal(const QWidget& window) { return window.isWindow() && window.windowModality() != Qt::NonModal; }

// The widget's own flags, or those its native window was given here.
bool staysOnTop(const QWidget& window)
{
    const QWindow* native = window.windowHandle();
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           || (native && native->flags().testFlag(Qt::WindowStaysOnTopHint));
}

bool isFramedWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

bool anotherWindowStaysOnTop(const QWidget& modal)
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != &modal && window->isVisible() && isFramedWindow(*window) && staysOnTop(*window))
            return true;
    return false;
}

// Only the native window is given the state: changing the widget's flags while it shows would hide it again.
void setStaysOnTop(QWidget& modal, bool onTop)
{
    QWindow* native = modal.windowHandle();
    if (!native)
        return;
    const Qt::WindowFlags flags = onTop ? modal.windowFlags() | Qt::WindowStaysOnTopHint : modal.windowFlags();
    if (native->flags() != flags)
        native->setFlags(flags);
}

// Once the window system has the window: raised above the windows of its layer and given the keyboard.
void bringToFrontSoon(QWidget& modal)
{
    QTimer::singleShot(0, &modal, [window = QPointer<QWidget>(&modal)] {
        if (!window || !window->isVisible())
            return;
        window->raise();
        window->activateWindow();
    });
}

class ModalInFront : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            windowShowing(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    // The show event comes before the window reaches the window system, so the state is in place when it maps.
    static void windowShowing(QWidget& window)
    {
        if (!isFramedWindow(window))
            return;
        if (isModal(window)) {
            setStaysOnTop(window, anotherWindowStaysOnTop(window));
            bringToFrontSoon(window);
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (staysOnTop(window) && modal && modal->isVisible()) {
            setStaysOnTop(*modal, true);
            bringToFrontSoon(*modal);
        }
    }
};

} // namespace

void keepModalWindowsInFront(QCoreApplication& application)
{
    application.installEventFilter(new ModalInFront(&application));
}

} // namespace platform::ui
