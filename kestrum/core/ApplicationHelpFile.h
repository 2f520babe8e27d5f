#pragma once
// The help file the application opens from its windows' help commands: the core sets a first one, the main
// window replaces it with the help file of the chosen language.

#include <QString>

QString applicationHelpFile();
void setApplicationHelpFile(const QString& path);
// Opens the application's help file at the context number; a missing file is reported in a box.
void showApplicationHelp(int context);
