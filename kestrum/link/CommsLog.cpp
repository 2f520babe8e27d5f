#include "CommsLog.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"

#include <QFile>
#include <atomic>

namespace {

// One warning per contact is enough to say the log is incomplete.
std::atomic<bool> failureReported{false};

bool writeLine(QIODevice::OpenMode mode, const QString& line)
{
    QFile file(CommsLog::Path());
    const QByteArray bytes = platform::toCp1252(line) + "\r\n";
    if (file.open(mode) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    if (!failureReported.exchange(true))
        qWarning("%s: %s", CommsLog::FileName, qPrintable(file.errorString()));
    return false;
}

} // namespace

QString CommsLog::Path() { return platform::programFile(QString::fromLatin1(FileName)); }

bool CommsLog::Start(platform::DayTime now)
{
    failureReported = false;
    return writeLine(QIODevice::WriteOnly | QIODevice::Truncate, QStringLiteral("Starting Contact at ") + platform::dateTimeToString(now));
}

bool CommsLog::Append(const QString& line) { return writeLine(QIODevice::WriteOnly | QIODevice::Append, line); }
