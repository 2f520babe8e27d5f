#pragma once
// What the pieces that order and place the program's windows (ModalInFront, MinimisedTogether, WholeOnScreen)
// ask of a window.

#include <QWidget>
#include <QWindow>

namespace platform::ui {

// A window the window manager frames: a main window, dialog or tool window, not a menu or tooltip.
inline bool isFramedWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
}

// The widget's own flags, or those its native window was given.
inline bool staysOnTop(const QWidget& window)
{
    const QWindow* native = window.windowHandle();
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           || (native && native->flags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace platform::ui
