#pragma once
// Help files beside the program, opened by name with a context number. There is no help viewer for the old
// format on this system: the file opens in the desktop's default application when present, and a missing
// file is reported.

#include <QString>

namespace platform {

enum class HelpResult { Opened, Missing, Failed };

HelpResult openHelpFile(const QString& fileName, int context = 0);

} // namespace platform
