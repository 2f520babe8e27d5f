#pragma once
// The folder of DAT files: the Settings value "DataFilePath", the program folder when the key or the value is
// missing. The download window, the calendar chooser and the export's open dialog share it.

#include <QString>

QString DataFilePath();
