#pragma once
// The program's floating windows (those that stay on top of the others, and the boxes that block the program)
// go with the program: once its last ordinary window is minimised they are minimised as well, so that nothing
// of a minimised program covers other programs, and they come back when one of its ordinary windows is
// restored. One that belongs to a window of its own (a graph's cursor table) goes with that window as well,
// while others still show, and comes back once that window shows again. A floating window the user minimised
// on its own stays so. A box is taken off the screen rather than minimised (a window manager may refuse to
// minimise a box on its own), and goes on waiting for its answer; it comes back once the restored window is on
// the screen again, the newest box last, and ModalInFront brings it to the front again as it comes back. A
// window the program closes while minimised is minimised no longer once its native window has gone, so that
// nothing of it comes back to the window manager until the program shows it again.
// Installed once on the application object; it acts on every window whose state changes.

class QCoreApplication;

namespace platform::ui {

void minimiseFloatingWindowsWithTheProgram(QCoreApplication& application);

} // namespace platform::ui
