#pragma once
// Windows that write what they hold when they close (texts typed into them, lists confirmed in them) are
// closed at the program's end as well, before the windows are destroyed, so that nothing the user confirmed
// is lost however the program ends.

class QWidget;

namespace platform::ui {

// Marks the window; it keeps the mark for its life.
void closeWithProgram(QWidget& window);

// Closes each marked window that is shown. False when one of them stayed open: its close was refused.
bool closeWindowsClosedWithProgram();

} // namespace platform::ui
