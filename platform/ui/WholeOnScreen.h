#pragma once
// Every window of the program opens whole within the available area of a screen (the screen less its panels), frame
// and title bar included, and a box opens over the window it belongs to. As a window is shown: a box whose own
// window has not been shown (Qt then centres it on a placeholder in the screen's corner) is centred over the window
// the user works in; a window placed where no screen is now goes over that window too; and a window that would stand
// out of the screen is moved in, and made smaller when it is larger than the screen. A window the program places
// (opened for the first time in the run where Qt or the window manager would put it or at a place kept from an
// earlier run, or shown again where the program left it), while a stay-on-top window of the program shows, opens
// beside that window where the screen has room, not beneath it; shown again after the user moved it, it opens where
// the user left it; boxes stay over their opener.
// Before a window is first framed its frame is taken to be as wide as another framed window's, one alike in whether
// it can be resized where one shows; once the window manager has put it on the screen it is checked once more with
// its own frame, as the window manager may have placed it itself. Installed once on the application object.

class QCoreApplication;
class QWidget;

namespace platform::ui {

void keepWindowsOnScreen(QCoreApplication& application);

// Whether the window was ever shown while the program runs: only the place of a window that was shown is worth
// keeping.
bool wasShown(const QWidget& window);

} // namespace platform::ui
