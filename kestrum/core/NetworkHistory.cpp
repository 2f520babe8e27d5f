/*
 * Reads and writes the history as Windows-1252 text. It turns the first line into the default
 * serial and keeps the list ordered most recent first.
 */
#include "NetworkHistory.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QSaveFile>

namespace networkhistory {

namespace {
constexpr qint64 ReadLimitBytes = 64 * 1024;
}

QString fileName() { return platform::programFile(QStringLiteral("Network.txt")); }

std::optional<QStringList> read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "0001\r\n0002\r\n" splits into "0001\r", "0002\r" and an empty string. An empty file still
    // gives one empty string, so last() always has an element.
    QStringList lines = platform::fromCp1252(file.read(ReadLimitBytes)).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast(); // the end of the last line, not a line of its own
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

std::optional<int> defaultSerial(const QStringList& lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Surrounding spaces are ignored, so " 42 " gives 42.
    const int serial = lines.first().trimmed().toInt(&ok);
    return ok ? std::optional<int>(serial) : std::nullopt;
}

// The width is a minimum: 7 gives "0007", and 12345 stays "12345".
QString serialText(int serial) { return QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0')); }

QStringList withSerialFirst(QStringList lines, const QString& serial)
{
    // Every copy of the serial is removed, not only the first, so it appears once after the
    // prepend. With 15 other lines the list grows to 16 and its last line is dropped.
    lines.removeAll(serial);
    lines.prepend(serial);
    while (lines.size() > MaxEntries)
        lines.removeLast();
    return lines;
}

bool write(const QString& path, const QStringList& lines, QString& reason)
{
    QByteArray bytes;
    // Every line, the last included, ends in CR LF.
    for (const QString& line : lines)
        bytes += platform::toCp1252(line) + "\r\n";
    QSaveFile file(path);
    if (platform::saveWhole(file, bytes))
        return true;
    // reason is left as it was when the write succeeds.
    reason = file.errorString();
    return false;
}

} // namespace networkhistory
