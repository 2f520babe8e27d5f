#pragma once
// The file types the program opens from the desktop: DAT files, logger type files and setup files. They are
// written at every start, in the settings store's ClassesRoot and as a shared-MIME-info package with a
// desktop entry under the user's data folder. Another program's claim on an extension is left alone.

#include <QString>

namespace shellfiletypes {

// The ClassesRoot keys of the three types; an extension key is written only when it does not exist yet.
// Any failure ends the registration silently.
void registerInClassesRoot(const QString& programPath);

// mime/packages/kestrum-marlot.xml and applications/kestrum.desktop under dataHome. A file is rewritten only
// when its content changes, and the desktop's caches are then brought up to date when their tools are
// installed; failures are ignored.
void registerOnDesktop(const QString& programPath, const QString& dataHome);

// The open command: the quoted program path followed by the option that opens a file.
QString openCommand(const QString& programPath);

} // namespace shellfiletypes
