#pragma once
// Commands whose windows come with later parts of the program say so, plainly, instead of doing nothing.

#include <QString>

// Tells the user that the command with this caption ("&Export...") is not available yet.
void reportNotAvailable(const QString& caption);
