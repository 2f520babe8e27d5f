#pragma once
// The help topic of a window or control, by the help file's context number; 0 when it has none. A control
// without its own context takes its window's.

class QWidget;

namespace platform::ui {

void setHelpContext(QWidget* widget, int context);
int helpContext(const QWidget* widget);

} // namespace platform::ui
