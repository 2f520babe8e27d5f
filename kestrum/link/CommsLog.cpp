/*
 * Writes the comms log, each line turned into CP1252 and ended by CR LF. Start rewrites the file
 * with its first line and sets the shared warning flag. A failed start sets it, so later failed
 * appends stay silent. A good start clears it, so the first failed append warns once.
 */
#include "CommsLog.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QSaveFile>
#include <atomic>

namespace {

// One warning per contact is enough to say the log is incomplete.
std::atomic<bool> failureReported{false};

bool reported(bool written, const QString& reason)
{
    // exchange sets the flag and returns its old value, so only the first failure since Start
    // prints.
    if (!written && !failureReported.exchange(true))
        qWarning("%s: %s", CommsLog::FileName, qPrintable(reason));
    return written;
}

QByteArray lineBytes(const QString& line) { return platform::toCp1252(line) + "\r\n"; }

} // namespace

QString CommsLog::Path() { return platform::programFile(QString::fromLatin1(FileName)); }

bool CommsLog::Start(platform::DayTime now, QString* failure)
{
    QSaveFile file(Path());
    const bool written = platform::saveWhole(file, lineBytes(QStringLiteral("Starting Contact at ") + platform::dateTimeToString(now)));
    failureReported = !written;
    if (!written)
        *failure = file.errorString();
    return written;
}

bool CommsLog::Append(const QString& line)
{
    QString reason;
    const bool written = platform::appendWhole(Path(), lineBytes(line), &reason);
    return reported(written, reason);
}
