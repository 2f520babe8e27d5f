#pragma once
// A grid of text cells addressed as Cells(column, row), row 0 holding the column headings, whole rows selected.

#include <QTableWidget>

class TChannelGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TChannelGrid(QWidget* parent = nullptr);

    // Rows including the heading row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }
    void SetColCount(int columns) { setColumnCount(columns); }

    QString Cells(int column, int row) const;
    void SetCell(int column, int row, const QString& text);

    // The data rows (from 1) in the selection, in order; the current row when nothing is selected.
    QList<int> SelectedRows() const;
    // Each column as wide as its widest text, the heading included, plus a margin.
    void SizeColumnsToText();
};
