#pragma once
// The help topic of a window or control, by the help file's context number; 0 when it has none. A control
// without its own context takes its nearest container's that has one, up to its window (a dialog does not
// take the topic of the window that owns it).

#include <functional>

class QWidget;

namespace platform::ui {

void setHelpContext(QWidget* widget, int context);
int helpContext(const QWidget* widget);

// F1 in any window of the program asks the opener for the topic of the focused control (or of its window).
// A window's own F1 shortcut (a menu item's) comes first; a control without any topic lets F1 through.
// Installing again replaces the opener.
void installHelpKey(std::function<void(int context)> opener);

} // namespace platform::ui
