#include "platform/ui/MinimisedTogether.h"

#include <QApplication>
#include <QEvent>
#include <QWindowStateChangeEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace platform::ui {
namespace {

bool isFramedWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

// Stays on top by its own flags or those its native window was given, or blocks the program.
bool floats(const QWidget& window)
{
    const QWindow* native = window.windowHandle();
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           || (native && native->flags().testFlag(Qt::WindowStaysOnTopHint)) || window.windowModality() != Qt::NonModal;
}

bool ordinaryWindowShows()
{
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && isFramedWindow(*window) && !floats(*window) && !window->isMinimized())
            return true;
    return false;
}

class MinimisedTogether : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
            return false;
        QWidget& window = *static_cast<QWidget*>(watched);
        if (!isFramedWindow(window) || floats(window))
            return false;
        if (window.isMinimized() && !ordinaryWindowShows())
            minimiseFloatingWindows();
        else if (!window.isMinimized()
                 && static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized))
            restoreFloatingWindows(window);
        return false;
    }

private:
    void minimiseFloatingWindows()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && isFramedWindow(*window) && floats(*window) && !window->isMinimized()) {
                minimised_.emplace_back(window);
                window->setWindowState(window->windowState() | Qt::WindowMinimized);
            }
        }
    }

    // The window restored keeps the keyboard: a floating window mapped again would otherwise take it.
    void restoreFloatingWindows(QWidget& restored)
    {
        if (minimised_.empty())
            return;
        for (const QPointer<QWidget>& window : minimised_)
            if (window && window->isVisible() && window->isMinimized())
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        minimised_.clear();
        restored.activateWindow();
    }

    std::vector<QPointer<QWidget>> minimised_;
};

} // namespace

void minimiseFloatingWindowsWithTheProgram(QCoreApplication& application)
{
    application.installEventFilter(new MinimisedTogether(&application));
}

} // namespace platform::ui
