/*
 * Appends lines to Autolog.txt beside the program, in Windows-1252 with CR LF endings, and sends
 * each line to standard error when the disk refuses it.
 */
#include "AutoLog.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QDir>

namespace {
// Shared by every call; once set, later failures warn with the line only, until ResetFailureReport
// clears it.
bool failureReported = false;
}

QString AutoLog::Path() { return platform::programFile(QString::fromLatin1(FileName)); }

QString AutoLog::Stamp(platform::DayTime now) { return platform::dateTimeToString(now); }

// A line the disk refuses goes to standard error, the last place left to look.
bool AutoLog::AppendLine(const QString& line)
{
    QString reason;
    if (platform::appendWhole(Path(), platform::toCp1252(line) + "\r\n", &reason))
        return true;
    if (!failureReported) {
        failureReported = true;
        qWarning("Cannot write \"%s\". %s", qPrintable(QDir::toNativeSeparators(Path())), qPrintable(reason));
    }
    qWarning("%s", qPrintable(line));
    return false;
}

void AutoLog::ResetFailureReport() { failureReported = false; }
