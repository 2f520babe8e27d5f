#pragma once
// "Network.txt" beside the program: the serial numbers of networked loggers used before, one per line as four
// digits ("0001" to "9999"), the most recent first, at most MaxEntries lines, CR LF line ends. The main
// window's serial-number box holds the same list.

#include <QString>
#include <QStringList>
#include <optional>

namespace networkhistory {

constexpr int MaxEntries = 15;
constexpr int LowestSerial = 1;
constexpr int HighestSerial = 9999;

QString fileName(); // "Network.txt" in the program folder

// The lines of the file; std::nullopt when it does not exist or cannot be read. A file far larger than any
// history is read only up to a limit, so a stray file cannot stall the start.
std::optional<QStringList> read(const QString& path);

// The serial number the first line names; std::nullopt when the list is empty or the line is not an integer.
std::optional<int> defaultSerial(const QStringList& lines);

// The serial number as it is stored: four digits with leading zeros.
QString serialText(int serial);

// The list with the serial number moved (or added) to the top, cut to MaxEntries lines.
QStringList withSerialFirst(QStringList lines, const QString& serial);

// Writes the list through a temporary file, so a failed write leaves the old file whole. False, with the
// reason, on failure.
bool write(const QString& path, const QStringList& lines, QString& reason);

} // namespace networkhistory
