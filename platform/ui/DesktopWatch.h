#pragma once
// What the X server tells of the whole desktop and the program's own events never show: each time the user
// presses a key or a mouse button, wherever it goes (another program's window, a window manager's title bar or
// task bar), but never which one, and only while asked for; each time the window manager restacks the windows;
// and each window it gives the keyboard to, of any program. Where the program does not run on X11 nothing is
// told.

#include <QList>
#include <QWindow>

#include <functional>

class QObject;

namespace platform::ui {

struct DesktopEvents {
    std::function<void(bool button)> userPressed; // a mouse button or a key, before the program sees it as input
    std::function<void()> stackingChanged; // the window manager's list of the windows bottom to top changed
    std::function<void(WId)> activeWindowChanged; // the window the window manager holds active, 0 for none
    // A window of the program the X server put on the screen, told in order with the presses: the toolkit tells of it
    // only later, after a press the user made once it showed.
    std::function<void(WId)> windowMapped;
};

// Tells events until context is destroyed.
void watchDesktop(QObject& context, DesktopEvents events);

// Presses are told only between hearPresses(true) and hearPresses(false): meanwhile the X server wakes the
// program at every key or button pressed anywhere on the desktop.
void hearPresses(bool hear);

// Whether the user has pressed a key or a button since the last press the program was told of: a busy program is
// told of presses only as it gets to them, after the events that came before. Known only while presses are heard;
// false elsewhere.
bool userPressedUnheard();

// The program's top-level window whose frame lies under the mouse pointer, on top there; none where another
// program's window or the desktop lies there.
QWindow* programWindowUnderPointer();

// The window the window manager holds active (the first its property names), 0 for none.
WId windowHeldActive();

// Gives the window the keyboard at once, where the window manager holds it active while the keyboard is elsewhere, or
// while the toolkit holds another window active.
void giveKeyboardTo(const QWindow& window);

// The windows the window manager manages, bottom to top; empty where it keeps no such list.
QList<WId> stackingOrder();

// Takes the window off the screen and out of the window manager's hands, or gives it back to be shown again,
// while the program's own view of it stays as it is: a box taken off goes on waiting for its answer.
void takeOffTheScreen(const QWindow& window);
void putBackOnTheScreen(const QWindow& window);

// Whether a window of the program may be given the keyboard otherwise than directly (the toolkit's own "does not
// accept focus" state keeps the window manager from giving it so): by the window manager asking the program to take
// it, or by the toolkit, which takes its own request to the window manager to activate the window for the keyboard
// given.
void letTakeTheKeyboard(const QWindow& window, bool takes);

// Asks the window manager to put a window it shows on another workspace on the one the user is on; false when the
// window is on that one already (or on every workspace), or the window manager keeps no workspaces.
bool moveToTheCurrentWorkspace(const QWindow& window);

// Asks the window manager to keep a window it manages above the windows of every program. A window manager reads
// the states a window asks for only as it first manages the window, and a window shown again after it was hidden
// minimised can be managed again, or still be, before the toolkit has written them.
void keepAboveOtherPrograms(const QWindow& window);

// Tells the window manager which window of the program a shown window belongs to (kept above it), or, for none, that
// it belongs to the whole program (every window of it, the stay-on-top ones included). The toolkit writes its own
// choice only as it maps a window.
void belongTo(const QWindow& window, const QWindow* owner);

// Asks the window manager to stack a window it manages just beneath another one, of any program.
void placeBeneath(const QWindow& window, WId sibling);

} // namespace platform::ui
