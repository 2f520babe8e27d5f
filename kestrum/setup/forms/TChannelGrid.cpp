#include "TChannelGrid.h"

#include <QHeaderView>

#include <algorithm>

namespace {

constexpr int TextMarginPx = 15;
constexpr int RowHeightPx = 18;

} // namespace

TChannelGrid::TChannelGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(RowHeightPx);
    horizontalHeader()->setHighlightSections(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TChannelGrid::SetRowCount(int rows)
{
    setRowCount(std::max(rows - 1, 0));
}

QString TChannelGrid::Cells(int column, int row) const
{
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    return cell ? cell->text() : QString();
}

void TChannelGrid::SetCell(int column, int row, const QString& text)
{
    if (row == 0) {
        setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, column)) {
        cell->setText(text);
        return;
    }
    setItem(row - 1, column, new QTableWidgetItem(text));
}

QList<int> TChannelGrid::SelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row() + 1;
    if (rows.isEmpty() && currentRow() >= 0)
        rows << currentRow() + 1;
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TChannelGrid::SizeColumnsToText()
{
    const QFontMetrics metrics(font());
    for (int column = 0; column < ColCount(); ++column) {
        int width = 0;
        for (int row = 0; row < RowCount(); ++row)
            width = std::max(width, metrics.horizontalAdvance(Cells(column, row)) + TextMarginPx);
        setColumnWidth(column, width);
    }
}
