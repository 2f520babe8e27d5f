#pragma once
// The two command lines Tollin starts: a program event's own line, split into the program file and its
// parameters, and the parameters it gives Kestrum for an automated contact.

#include "tollin/engine/Event.h"

#include <QString>

namespace tollin {

struct SplitCommand {
    QString programFile;
    QString parameters; // with the blank appended for the split at their end; empty when none followed
};

// The program file ends at the first blank after the last "/" or "." (a "/" first or after a blank starts an
// option, not a folder). A parameter holding a "." or a "/" moves the split into the parameters. Nothing is
// quoted or unquoted.
SplitCommand SplitCommandLine(const QString& commandLine);

// " /DOWNLOAD_ALL:ON /CLEAR_RESTART:OFF ..." in Kestrum's order, each option after one blank, nothing quoted.
QString BuildKestrumCommandLine(kestrum_opts_t options);

} // namespace tollin
