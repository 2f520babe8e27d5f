#pragma once
// Keeps every window that blocks the program (a modal dialog or message box) in front of every window of the
// program. A window manager keeps a stay-on-top window above all ordinary ones, so a modal window that opens
// while one of those shows would open beneath it and the program would look frozen. While any stay-on-top window
// of the program shows, a modal window therefore stays on top as well, above it, and only then: once the last
// of those has gone it no longer covers other programs. A stay-on-top window that opens while a modal one shows
// puts the modal one back in front; the newest modal window is the one in front and takes the focus, even when
// an older one maps after it. When a modal window closes, the focus goes back to the window that was active as
// it opened, whatever window the window manager would choose.
// Installed once on the application object; it acts on every window as it is shown, hidden or activated.

class QCoreApplication;

namespace platform::ui {

void keepModalWindowsInFront(QCoreApplication& application);

} // namespace platform::ui
