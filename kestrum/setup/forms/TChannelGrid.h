#pragma once
// A grid of text cells addressed as Cells(column, row): row 0 holds the column headings (they stay in view),
// the data rows start at 1, whole rows are selected. Column 0 may be kept as a fixed, read-only label column.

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

    // Column 0 read-only and shaded like the headings.
    void SetFixedFirstColumn(bool fixed) { fixedFirstColumn_ = fixed; }

    // The data rows (from 1) in the selection, in order; the current row when nothing is selected.
    QList<int> SelectedRows() const;
    // The first and last data rows of the selection; -1 for both when no data row is selected.
    int SelectionTop() const;
    int SelectionBottom() const;
    // Selects data rows top..bottom and makes top current; clears the selection when the span is not inside the grid.
    void SelectRows(int top, int bottom);
    // The grid row of a point in the viewport (from 1), or -1 outside the data rows.
    int RowAt(int y) const;

    // Data rows and columns at least partly in view.
    int VisibleRowCount() const;
    int VisibleColCount() const;

    // Each column as wide as its widest text, the heading included, plus a margin.
    void SizeColumnsToText(int marginPx = 15);

private:
    bool fixedFirstColumn_ = false;
};
