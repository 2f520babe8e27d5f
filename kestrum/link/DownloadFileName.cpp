#include "DownloadFileName.h"

#include "LoggerFileName.h"
#include <QDir>
#include <QFileInfo>

namespace {

constexpr uint8_t FirstCounterCode = 18;
constexpr uint8_t LastCounterCode = 22;
constexpr int BlockSize = 250;
const char* const Words[] = {"auto", "on", "at", "-", "_", "#", "(", ")"};

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// The four characters after the "-" of the serial number.
QString serialDigits(const QString& serial)
{
    const qsizetype dash = serial.indexOf(u'-');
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

DownloadFileName::Result DownloadFileName::build(const QByteArray& pattern, const platform::DayTimeParts& now,
                                                 const QString& loggerName, const char* serialNo, const QString& folder)
{
    const QString serial = loggerFileName(serialNo);
    QString name;
    qsizetype counterAt = -1;
    int counterDigits = 0;
    for (qsizetype i = 0; i < pattern.size() && i < TemplateLength && pattern[i] != '\0'; ++i) {
        const auto code = uint8_t(pattern[i]);
        if (code >= 1 && code <= 8) {
            name += QLatin1String(Words[code - 1]);
        } else if (code >= FirstCounterCode && code <= LastCounterCode) {
            counterAt = name.size();
            counterDigits = code - FirstCounterCode + 1;
            name += QString(counterDigits, u'0');
        } else {
            switch (code) {
            case 9: name += twoDigits(now.second); break;
            case 10: name += twoDigits(now.minute); break;
            case 11: name += twoDigits(now.hour); break;
            case 12: name += twoDigits(now.day); break;
            case 13: name += twoDigits(now.month); break;
            case 14: name += QString::number(now.year).rightJustified(4, u'0'); break;
            case 15: name += loggerName.isEmpty() ? serialDigits(serial) : safeFileNamePart(loggerName); break;
            case 16: name += serialDigits(serial); break;
            case 17: name += serial; break;
            default: break; // no element
            }
        }
    }
    name += QStringLiteral(".dat");
    Result result{name, true};
    if (counterAt < 0)
        return result;
    const QDir dir(folder);
    int limit = 1;
    for (int i = 0; i < counterDigits; ++i)
        limit *= 10;
    for (int n = 1; n < limit; ++n) {
        result.fileName.replace(counterAt, counterDigits, QStringLiteral("%1").arg(n, counterDigits, 10, QLatin1Char('0')));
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
    const double now = timeOfDay < transferStart ? timeOfDay + 1.0 : timeOfDay;
    const double elapsed = now - transferStart;
    const double total = elapsed * totalBytes / (double(blockNumber) * BlockSize);
    return (total - elapsed) * 0.5;
}
