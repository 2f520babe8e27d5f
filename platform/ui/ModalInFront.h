#pragma once
// Keeps every window that blocks the program (a modal dialog or message box) in front of every window of the
// program. A window manager keeps a stay-on-top window above all ordinary ones, so a modal window that opens
// while one of those shows would open beneath it and the program would look frozen. While any stay-on-top window
// of the program shows, a modal window therefore opens staying on top as well, above it; a stay-on-top window
// that opens while a modal one shows puts the modal one back in front; and the modal window takes the focus.
// Installed once on the application object; it acts on every window as it is shown.

class QCoreApplication;

namespace platform::ui {

void keepModalWindowsInFront(QCoreApplication& application);

} // namespace platform::ui
