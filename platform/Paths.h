#pragma once
// Path helpers. Paths use "/"; the rules that the original wrote with "\" apply with "/".

#include <QString>

namespace platform {

QString programDir(); // the folder of the running executable, without a trailing "/"
void setProgramDirForTesting(const QString& dir);
QString programFile(const QString& name); // a file beside the program

QString extractFileName(const QString& path);   // after the last "/"
QString extractFilePath(const QString& path);   // up to and including the last "/"
QString extractFileDir(const QString& path);    // up to the last "/", without it
QString extractFileExt(const QString& path);    // from the last "." of the name, with the dot; "" when none
QString changeFileExt(const QString& path, const QString& ext); // ext with its dot, "" removes it
QString includeTrailingSlash(const QString& dir);
QString excludeTrailingSlash(const QString& dir);

} // namespace platform
