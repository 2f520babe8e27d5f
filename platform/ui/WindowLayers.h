#pragma once
// What the pieces that order and place the program's windows (ModalInFront, MinimisedTogether, WholeOnScreen)
// ask of a window.

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform::ui {

// A window the window manager frames: a main window, dialog or tool window, not a menu or tooltip. A message box that
// blocks one window is made a sheet, which the window manager frames as a dialog.
inline bool isFramedWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return widget.isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool);
}

// The widget's own flags, or those its native window was given.
inline bool staysOnTop(const QWidget& window)
{
    const QWindow* native = window.windowHandle();
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)
           || (native && native->flags().testFlag(Qt::WindowStaysOnTopHint));
}

// The program's top-level widget whose native window this is, null for none.
inline QWidget* widgetOf(const QWindow& native)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::ranges::find_if(windows, [&](const QWidget* window) { return window->windowHandle() == &native; });
    return found == windows.end() ? nullptr : *found;
}

} // namespace platform::ui
