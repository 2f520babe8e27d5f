/*
 * Builds a download file name by walking the template's codes and appending each element's text. A
 * counter code reserves a run of zeros and remembers where that run starts. The counter is then
 * filled by probing the folder for the first unused value. Also estimates the remaining transfer
 * time from the rate so far.
 */
#include "DownloadFileName.h"

#include "LoggerFileName.h"
#include <QDir>
#include <QFileInfo>

namespace {

constexpr uint8_t FirstCounterCode = 18;
constexpr uint8_t LastCounterCode = 22;
constexpr int BlockSize = 250;
// Codes 1 to 8 index this table in order, so code 1 gives "auto" and code 4 gives "-".
const char* const Words[] = {"auto", "on", "at", "-", "_", "#", "(", ")"};

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The four characters after the "-" of the serial number.
QString serialDigits(const QString& serial)
{
    const qsizetype dash = serial.indexOf(u'-');
    // No dash gives empty text; a dash near the end gives fewer than four characters.
    return dash < 0 ? QString() : serial.mid(dash + 1, 4);
}

} // namespace

QByteArray DownloadFileName::defaultTemplate()
{
    QByteArray pattern(TemplateLength, '\0');
    pattern[0] = 1;
    pattern[1] = 4;
    pattern[2] = 20;
    return pattern;
}

bool DownloadFileName::isCounter(int code) { return code >= FirstCounterCode && code <= LastCounterCode; }

// Code 18 gives 1 digit and code 22 gives 5.
int DownloadFileName::counterDigits(int code) { return isCounter(code) ? code - FirstCounterCode + 1 : 0; }

QString DownloadFileName::elementText(int code, const platform::DayTimeParts& now, const QString& loggerName,
                                      const QString& serial)
{
    if (code >= 1 && code <= 8)
        return QLatin1String(Words[code - 1]);
    switch (code) {
    case 9: return twoDigits(now.second);
    case 10: return twoDigits(now.minute);
    case 11: return twoDigits(now.hour);
    case 12: return twoDigits(now.day);
    case 13: return twoDigits(now.month);
    // A year of 987 becomes "0987".
    case 14: return QString::number(now.year).rightJustified(4, u'0');
    case 15: return loggerName.isEmpty() ? serialDigits(serial) : safeFileNamePart(loggerName);
    case 16: return serialDigits(serial);
    case 17: return serial;
    default: return {};
    }
}

DownloadFileName::Result DownloadFileName::build(const QByteArray& pattern, const platform::DayTimeParts& now,
                                                 const QString& loggerName, const char* serialNo, const QString& folder)
{
    const QString serial = loggerFileName(serialNo);
    QString name;
    qsizetype counterAt = -1;
    int digits = 0;
    // Stops at the first 0, the end of the pattern or 20 bytes, whichever comes first.
    for (qsizetype i = 0; i < pattern.size() && i < TemplateLength && pattern[i] != '\0'; ++i) {
        const auto code = uint8_t(pattern[i]);
        if (isCounter(code)) {
            // The position is taken before the zeros go in, so replace() later overwrites exactly
            // those zeros.
            counterAt = name.size();
            digits = counterDigits(code);
            name += QString(digits, u'0');
        } else {
            name += elementText(code, now, loggerName, serial);
        }
    }
    name += QStringLiteral(".dat");
    Result result{name, true};
    if (counterAt < 0)
        return result;
    const QDir dir(folder);
    // limit is 10 to the power of digits; 3 digits give 1000, so values 1 to 999 are tried and all
    // zeros is never used.
    int limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    for (int n = 1; n < limit; ++n) {
        // With the default template, "auto-000.dat" becomes "auto-001.dat", then "auto-002.dat" if
        // that name exists.
        result.fileName.replace(counterAt, digits, QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(dir.filePath(result.fileName)))
            return result;
    }
    result.free = false;
    return result;
}

double DownloadFileName::remainingTime(double transferStart, double timeOfDay, uint32_t totalBytes, int blockNumber)
{
    if (blockNumber < 1)
        return 0;
    // Times are fractions of a day: a start of 0.98 and a now of 0.01 become 1.01, so elapsed is
    // 0.03.
    const double now = timeOfDay < transferStart ? timeOfDay + 1.0 : timeOfDay;
    const double elapsed = now - transferStart;
    // Elapsed 0.01, 5000 bytes in all, block 4 (1000 bytes received): total 0.05, so the result is
    // (0.05 - 0.01) * 0.5 = 0.02.
    const double total = elapsed * totalBytes / (double(blockNumber) * BlockSize);
    return (total - elapsed) * 0.5;
}
