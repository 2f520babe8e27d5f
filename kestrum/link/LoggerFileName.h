#pragma once
// A logger's serial number as part of a file name. The serial number comes from the logger and its first two
// characters are raw bytes, so characters a file name cannot hold (path separators, the wildcard and
// quoting characters, control characters) become "_". Every file named after a logger (configuration cache,
// software alarms, downloads) is written and found through this one form.

#include <QString>

QString loggerFileName(const char* serialNo);
// The same form of any text from the logger or about it (its name, parts of its serial number).
QString safeFileNamePart(QString text);
