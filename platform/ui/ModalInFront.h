#pragma once
// Keeps the window the user is to work in at the front with the keyboard, whatever order the window manager
// maps, raises and activates the program's windows in.
// - Every window that blocks the program (a modal dialog or message box) is in front of every window of the
//   program and has the keyboard. While any stay-on-top window of the program shows, a modal window stays on
//   top as well, above it, and only then: once the last of those has gone it no longer covers other programs.
//   Nor does it while the user works in another program: it lies beneath the program picked, above its opener.
//   A window that maps while a modal one shows (a stay-on-top one, or one the modal one blocks) goes beneath
//   the modal one, whenever the window manager maps it; the newest modal window is the one in front. A window
//   the program opens while a modal one shows, as part of its work, takes the modal one's stay-on-top state.
//   A modal window back on the screen with the restored program (see MinimisedTogether) comes to the front
//   with the keyboard again, as when it first showed. One minimised on its own (a window manager may offer a
//   button for it) keeps its stay-on-top state and comes back with the window it blocks: as soon as the window
//   manager makes one of those active (the user picks it, or it is handed the keyboard as the modal one went), and
//   at a second start.
// - When a modal window closes, the keyboard goes back to the window the user was working in as it opened
//   (not a stay-on-top window that took the keyboard as it appeared), whatever window the window manager
//   would choose; a window the program opens straight after the modal one closed takes the front instead. Two
//   modal windows shown at once (two reminders in one minute): the newer one opened over the older one, which
//   lies beneath it and takes the keyboard back as it closes, before the window the user worked in.
// - What a modal window that stays on top keeps above the program's other stay-on-top windows (itself, and the
//   windows opened under it beneath it) holds after every restack: whenever the window manager restacks the
//   windows (the user raised or moved one) and one of those lies above them, they are raised again.
// - A dialog or tool window that blocks nothing and does not stay on top, with no ordinary window of the program
//   as its owner, stands on its own as an ordinary window does: whatever stay-on-top window of the program the
//   user raised, it lies beneath another program the user picks.
// The window manager acts in its own time: each of its acts that goes against the wanted outcome (another
// window of the program activated or mapped, or the keyboard given to another program's window) is answered
// with the request once more, a few times at most, until the user acts or the window manager has stayed quiet
// for a while. The user acting is any key or button the user presses, wherever (see DesktopWatch): a window
// the user picks by its title bar, the task bar or in another program is the user's, however soon it comes,
// and is never taken back; the window manager alone gives the keyboard away without a press. A busy program may get
// to its request only after a press the user made meanwhile, not yet told: the request is not sent. A busy program
// hears of a window put on the screen (a box the user opened) only after the presses the user made once it showed:
// one made elsewhere then is the user's pick, and the window is not asked for as the program hears of it. A busy window
// manager may act on what came before the user's press (the program's request, a box gone) only after it: a
// window of the program the user picked, with the mouse or from the task bar, then gets the keyboard back from any
// other window of the program so activated, for a few seconds after the press. The presses are heard only while a
// wish or a modal window that stays on top needs them.
// - A window the program shows or brings forward by itself (see ShownByItself) waits for the user: it comes in front
//   as any other, but the keyboard stays where the user works, and neither the program nor the toolkit asks for it.
//   It takes the keyboard at the user's press on it (its title bar too) or on a window of the program it blocks, and
//   from another window of the program once it has shown for a second and the user's keys, wherever they went, have
//   paused as long: a key typed for that other window never answers it. A window brought back from minimised so
//   waits as well; one the user works in is left as it is.
// Installed once on the application object; it acts on every window as it is shown, hidden or activated, and
// on every window the program brings forward through bringForward().

class QCoreApplication;
class QWidget;

namespace platform::ui {

void keepModalWindowsInFront(QCoreApplication& application);

// Shows the window, restores it when minimised (also when it was hidden so), brings it to the workspace the user is
// on, raises it and gives it the keyboard, unless the program brings it forward by itself (asked again once it has mapped there), and a window that stays on top
// stays so: the one way the program brings forward a window that may already show. Brought forward with another of the
// program's windows that comes back from minimised, it stays in front as the window manager maps that one later,
// until the user acts. Straight after a box closes it takes the front over from the box's opener, as a window
// shown anew then does; a window already showing sends no show event that would tell of it.
void bringForward(QWidget& window);

// The program comes forward as the user left it: the main window, then the window the user worked in last when
// that is another one (a download's progress, say), which keeps the keyboard, and above them the box or dialog
// that waits for an answer.
void bringProgramForward(QWidget& mainWindow);

} // namespace platform::ui
