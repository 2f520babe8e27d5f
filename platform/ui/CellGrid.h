#pragma once
// The program's string grid: a table view over a model whose cell (column, row) is the grid's cell (column,
// row). The first rows can be fixed (heading rows that stay at the top while the rest scrolls) and the last
// rows footer rows (that stay at the bottom); the first columns can be fixed, drawn as headings. Columns size
// to their contents with a margin, the whole grid copies to the clipboard as tab-separated text and prints
// with its heading rows on every page.

#include "platform/ui/GridPrinter.h"

#include <QTableView>

namespace platform::ui {

class FixedRowsHeader;

class CellGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int DefaultColumnWidth = 100;
    static constexpr int DefaultRowHeight = 18;
    static constexpr int TextOffset = 2; // a cell's text from the cell's left and top

    explicit CellGrid(QWidget* parent = nullptr);
    ~CellGrid() override;

    void setModel(QAbstractItemModel* model) override;

    void setFixedRows(int rows);
    int fixedRows() const { return fixedRows_; }
    void setFooterRows(int rows);
    int footerRows() const { return footerRows_; }
    void setFixedColumns(int columns);
    int fixedColumns() const { return fixedColumns_; }
    void setFixedColumnWidth(int width);
    // The fixed columns keep their width, or grow to their widest text and the margin.
    void widenFixedColumnsToContents(int margin);
    int rowHeight() const;

    // Each column as wide as its widest text plus the margin (never below the margin alone). With
    // includeFixedColumns false the fixed columns keep their width. Only the first measuredRows rows are
    // measured when that is not negative.
    void sizeColumnsToContents(int margin, bool includeFixedColumns, int measuredRows = -1);

    // Every cell, rows in order, a tab between the cells of a row and a line break after each row but the last.
    QString tabSeparatedText() const;
    void copyToClipboard() const;

    // Prints the grid with its fixed rows and columns repeated on every page (the heading rows and columns of
    // the options are the grid's own); the number of pages printed.
    int print(QPrinter& printer, GridPrintOptions options) const;

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyHiddenRows();
    void placeFooter();
    void refreshFixedRows();

    FixedRowsHeader* header_ = nullptr;
    FixedRowsHeader* footer_ = nullptr;
    int fixedRows_ = 0;
    int footerRows_ = 0;
    int fixedColumns_ = 0;
    int fixedColumnWidth_ = DefaultColumnWidth;
    int hiddenFixedRows_ = 0;                        // rows hidden as fixed rows by the last update
    int hiddenFooterFrom_ = 0;                       // rows hidden as footer rows by the last update: from
    int hiddenFooterTo_ = 0;                         // this row up to (not including) this one
};

} // namespace platform::ui
