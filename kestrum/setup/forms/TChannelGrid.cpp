/*
 * Wraps QTableWidget so callers address cells as (column, row), with row 0 mapped to the
 * horizontal header and data row n to table row n-1. Every accessor adds or subtracts that one-row
 * offset, so counts, selections and hit tests all share one numbering. SetFixedFirstColumn only
 * affects cells created after it is set.
 */
#include "TChannelGrid.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int RowHeightPx = 18;

} // namespace

TChannelGrid::TChannelGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets SelectedRows and the range queries report several rows at once.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // The vertical header is hidden, but its default section size still sets every row's height.
    verticalHeader()->setDefaultSectionSize(RowHeightPx);
    horizontalHeader()->setHighlightSections(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TChannelGrid::SetRowCount(int rows)
{
    // rows counts the heading, so 1 gives no data rows; zero or less is clamped to none instead of
    // passing a negative count.
    setRowCount(std::max(rows - 1, 0));
}

QString TChannelGrid::Cells(int column, int row) const
{
    // A missing item yields an empty string rather than a null dereference.
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    return cell ? cell->text() : QString();
}

void TChannelGrid::SetCell(int column, int row, const QString& text)
{
    if (row == 0) {
        // The heading is replaced by a new header item on each call.
        setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, column)) {
        // An existing item is kept and its text only set when it differs.
        if (cell->text() != text)
            cell->setText(text);
        return;
    }
    auto* cell = new QTableWidgetItem(text);
    // Read-only flags and button shading are applied only when a cell is first created, so
    // SetFixedFirstColumn must be called before column 0 is filled.
    if (fixedFirstColumn_ && column == 0) {
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        cell->setBackground(palette().button());
    }
    setItem(row - 1, column, cell);
}

QList<int> TChannelGrid::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row() + 1;
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow() + 1;
    // The selection model's order need not be row order, hence the sort.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TChannelGrid::SelectionTop() const
{
    int top = -1;
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        if (top < 0 || range.topRow() + 1 < top)
            top = range.topRow() + 1;
    return top;
}

int TChannelGrid::SelectionBottom() const
{
    int bottom = -1;
    for (const QTableWidgetSelectionRange& range : selectedRanges())
        bottom = std::max(bottom, range.bottomRow() + 1);
    return bottom;
}

void TChannelGrid::SelectRows(int top, int bottom)
{
    clearSelection();
    // Valid spans lie in 1..RowCount()-1; with 5 data rows RowCount() is 6, so a bottom of 6 is
    // refused.
    if (top < 1 || bottom < top || bottom >= RowCount())
        return;
    // NoUpdate moves the current cell to column 1 (0 in a one-column grid) without touching the
    // selection just cleared.
    setCurrentCell(top - 1, std::min(1, columnCount() - 1), QItemSelectionModel::NoUpdate);
    setRangeSelected(QTableWidgetSelectionRange(top - 1, 0, bottom - 1, columnCount() - 1), true);
}

int TChannelGrid::RowAt(int y) const
{
    const int row = rowAt(y);
    return row < 0 ? -1 : row + 1;
}

int TChannelGrid::VisibleRowCount() const
{
    const int first = rowAt(0);
    if (first < 0)
        return 0;
    const int last = rowAt(viewport()->height() - 1);
    // A last row of -1 means the viewport extends past the final row, so the count runs to it;
    // first 3 and last 7 give 5.
    return (last < 0 ? rowCount() - 1 : last) - first + 1;
}

int TChannelGrid::VisibleColCount() const
{
    const int first = columnAt(0);
    if (first < 0)
        return 0;
    const int last = columnAt(viewport()->width() - 1);
    return (last < 0 ? columnCount() - 1 : last) - first + 1;
}

void TChannelGrid::SizeColumnsToText(int marginPx)
{
    const QFontMetrics metrics(font());
    for (int column = 0; column < ColCount(); ++column) {
        int widest = 0;
        for (int row = 0; row < RowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(Cells(column, row)));
        setColumnWidth(column, widest + marginPx);
    }
}
