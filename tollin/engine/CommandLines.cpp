/*
 * Builds the two command lines Tollin starts: SplitCommandLine cuts a program event's text at the
 * first blank after its last splitting character, and BuildKestrumCommandLine joins Kestrum's
 * options into one parameter text.
 */
#include "tollin/engine/CommandLines.h"

namespace tollin {
namespace {

bool splitsAt(const QString& s, qsizetype i)
{
    if (s[i] == u'.')
        return true;
    return s[i] == u'/' && i > 0 && s[i - 1] != u' ';
}

QString onOff(const char* option, bool on)
{
    return QStringLiteral(" /") + QLatin1String(option) + (on ? QStringLiteral(":ON") : QStringLiteral(":OFF"));
}

} // namespace

SplitCommand SplitCommandLine(const QString& commandLine)
{
    // The appended blank guarantees that indexOf below finds a blank, so blank is never -1. For
    // example, "C:/Tools/run.exe /fast" has its last split at the "." at index 12 and becomes
    // "C:/Tools/run.exe" and "/fast ".
    const QString s = commandLine + u' ';
    qsizetype lastDelimiter = -1;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (splitsAt(s, i))
            lastDelimiter = i;
    const qsizetype blank = s.indexOf(u' ', lastDelimiter + 1);
    return {s.left(blank), s.mid(blank + 1)};
}

QString BuildKestrumCommandLine(kestrum_opts_t options)
{
    QString line = onOff("DOWNLOAD_ALL", options.downloadAll) + onOff("CLEAR_RESTART", options.clearRestart)
                   + onOff("UPDATE_TIME", options.updateTime) + onOff("SEND_SETUP", options.sendSetup);
    if (options.sendSetup && !options.setupFile.isEmpty())
        line += QStringLiteral(" /SETUP_FILE:") + options.setupFile;
    line += QStringLiteral(" /NETWORK:") + QString::number(options.networkNo);
    line += options.modemContact ? QStringLiteral(" /AUTO_MODEM:") + options.phoneNumber : QStringLiteral(" /AUTO_DIRECT");
    if (options.runMinimized)
        line += QStringLiteral(" /MINIMIZE");
    return line;
}

} // namespace tollin
