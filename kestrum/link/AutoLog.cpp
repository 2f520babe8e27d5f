#include "AutoLog.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

namespace {
bool failureReported = false;
}

QString AutoLog::Path() { return platform::programFile(QString::fromLatin1(FileName)); }

QString AutoLog::Stamp(platform::DayTime now) { return platform::dateTimeToString(now); }

bool AutoLog::AppendLine(const QString& line)
{
    QString reason;
    if (platform::appendWhole(Path(), platform::toCp1252(line) + "\r\n", &reason))
        return true;
    if (!failureReported) {
        failureReported = true;
        qWarning("%s: %s", FileName, qPrintable(reason));
    }
    return false;
}

void AutoLog::ResetFailureReport() { failureReported = false; }
