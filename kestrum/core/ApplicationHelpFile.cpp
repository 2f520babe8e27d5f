/*
 * Keeps the help file path in a static value. The setter replaces it, and showApplicationHelp
 * passes it to the platform opener.
 */
#include "ApplicationHelpFile.h"

#include "kestrum/core/services/TMsgBox.h"
#include "platform/HelpFile.h"

namespace {
QString& helpFile()
{
    // Starts empty until setApplicationHelpFile is called.
    static QString path;
    return path;
}
} // namespace

QString applicationHelpFile() { return helpFile(); }

void setApplicationHelpFile(const QString& path) { helpFile() = path; }

void showApplicationHelp(int context)
{
    if (platform::openHelpFile(helpFile(), context) == platform::HelpResult::Missing)
        MsgBox->Show(QStringLiteral("The help file %1 is missing.").arg(helpFile()), MsgBoxStyle::MB_ICONERROR);
}
