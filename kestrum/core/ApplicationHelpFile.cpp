#include "ApplicationHelpFile.h"

namespace {
QString& helpFile()
{
    static QString path;
    return path;
}
} // namespace

QString applicationHelpFile() { return helpFile(); }

void setApplicationHelpFile(const QString& path) { helpFile() = path; }
