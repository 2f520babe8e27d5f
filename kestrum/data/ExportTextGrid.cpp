/*
 * Reads the column layout from an export file's heading line and splits each later line into that
 * many fields. Both work on at most MaxExportLineLength characters of a line.
 */
#include "kestrum/data/ExportTextGrid.h"

ExportTextLayout ExportTextLayoutOf(QStringView firstLine)
{
    const QStringView line = firstLine.left(MaxExportLineLength);
    ExportTextLayout layout;
    const qsizetype open = line.indexOf(u'"');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'"', open + 1);
    // With no quote pair, or a closing quote at the line's end, the layout keeps a null separator
    // and one column. For example, "Time";"A";"B" gives ';' and 1 + 2 = 3 columns.
    if (close < 0 || close + 1 >= line.size())
        return layout;
    layout.separator = line.at(close + 1);
    layout.columns = 1 + static_cast<int>(line.mid(close + 1).count(layout.separator));
    return layout;
}

QStringList SplitExportLine(QStringView fullLine, const ExportTextLayout& layout)
{
    const QStringView line = fullLine.left(MaxExportLineLength);
    QStringList fields;
    fields.reserve(layout.columns);
    qsizetype at = 0;
    for (int column = 0; column < layout.columns; ++column) {
        if (at >= line.size()) {
            fields.append(QString());
            continue;
        }
        qsizetype end;
        if (line.at(at) == u'"') {
            end = line.indexOf(u'"', at + 1);
            if (end < 0)
                end = line.size();
            fields.append(line.mid(at + 1, end - at - 1).toString());
            // Steps past the closing quote and the one character after it. An unclosed quote takes
            // the rest of the line.
            at = end + 2;
        } else {
            // Without a separator, the field runs to the line's end.
            end = layout.hasSeparator() ? line.indexOf(layout.separator, at) : -1;
            if (end < 0)
                end = line.size();
            fields.append(line.mid(at, end - at).toString());
            at = end + 1;
        }
    }
    return fields;
}
