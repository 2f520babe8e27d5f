#pragma once
// Setup files (.dss): a logger's whole programming as the commands that program it. The file holds the
// logger's name in Windows-1252 and a NUL, then command records laid end to end as in the command ring
// (LEN, letter, LEN-3 data bytes; a record takes LEN-1 bytes), with no end mark.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class TMarlot;

namespace setupfile {

// The name is read back from this many leading bytes, up to its NUL.
constexpr qsizetype NameFieldBytes = 20;

struct Record {
    char letter = 0;
    QByteArray data;
};

// The whole file for the model's present setup: its name, a NUL and the records.
QByteArray build(const TMarlot& model);
// The records alone, in the order they program a logger.
QByteArray buildRecords(const TMarlot& model);

// An energy logger's setting records: log interval, start time, start date and mode record ('n', 'k', 'm',
// 'a'), EnergySettingRecordsLength bytes; its meters' records follow them in its setup file.
constexpr qsizetype EnergySettingRecordsLength = 44;
QByteArray buildEnergySettingRecords(const TMarlot& model);

// The name stored at the head of a file; a head without a NUL names the logger with what it holds.
QString storedName(const QByteArray& head);
// Where the records begin: just past the stored name's NUL (the name's length + 1).
qsizetype recordsOffset(const QByteArray& file);

// The records of a file's record bytes, in file order. Nothing when a record is shorter than 3 or runs past
// the end: a damaged file is refused whole, never sent in part.
std::optional<std::vector<Record>> readRecords(const QByteArray& recordBytes);

} // namespace setupfile
