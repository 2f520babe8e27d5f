#pragma once
// How the viewer splits an exported text file into columns. The heading line's first double-quoted item is
// followed by the separator; the column count is one more than the separators after it. Lines are taken with
// at most MaxLineLength characters.

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

constexpr int MaxExportLineLength = 2000;

struct ExportTextLayout {
    QChar separator;        // null when the heading line has no quoted item followed by a character
    int columns = 1;
    bool hasSeparator() const { return !separator.isNull(); }
};

ExportTextLayout ExportTextLayoutOf(QStringView firstLine);
// Exactly `columns` fields: a quoted field runs to the next double quote (the character after it is skipped),
// any other to the next separator; fields beyond the line are empty.
QStringList SplitExportLine(QStringView line, const ExportTextLayout& layout);
