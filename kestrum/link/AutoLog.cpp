#include "AutoLog.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QFile>

namespace {
bool failureReported = false;
}

QString AutoLog::Path() { return platform::programFile(QString::fromLatin1(FileName)); }

QString AutoLog::Stamp(platform::DayTime now) { return platform::dateTimeToString(now); }

bool AutoLog::AppendLine(const QString& line)
{
    QFile file(Path());
    const QByteArray bytes = platform::toCp1252(line) + "\r\n";
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    if (!failureReported) {
        failureReported = true;
        qWarning("%s: %s", FileName, qPrintable(file.errorString()));
    }
    return false;
}

void AutoLog::ResetFailureReport() { failureReported = false; }
