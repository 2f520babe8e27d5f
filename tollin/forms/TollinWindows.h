#pragma once
// What Tollin's windows share: the program's message boxes, its help file and its single-copy lock.

#include <QString>

namespace tollin {

// One running copy per user: a second copy has the first show its window.
inline const QString InstanceLockName = QStringLiteral("Qbfcjem Dcatry Clpnmohno dm rdxghxdw");
constexpr int RestoreMessage = 1;

void installMessageBoxes(); // Tollin's messages appear in boxes of the active window
void showHelp(int context); // "Tollin.hlp" beside the program

} // namespace tollin
