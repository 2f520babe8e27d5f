/*
 * Keeps the grid's rows of text for the viewer's table. SetCells swaps all of them in during one
 * model reset, and data serves each cell as display text.
 */
#include "ExportGridModel.h"

#include <QApplication>
#include <QPalette>

void ExportGridModel::SetCells(std::vector<QStringList> rows, int columns, int fixedColumns)
{
    beginResetModel();
    rows_ = std::move(rows);
    columns_ = columns;
    fixedColumns_ = fixedColumns;
    endResetModel();
}

QString ExportGridModel::Cell(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    // QStringList::value gives an empty string for a column past the row's end, so a short line
    // shows blank cells.
    return rows_[row].value(column);
}

int ExportGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ExportGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ExportGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return Cell(index.row(), index.column());
    // Heading cells (the first row and the leading fixed columns) get the palette's button brush;
    // all other cells use the view's default background.
    if (role == Qt::BackgroundRole && (index.row() < FixedRows() || index.column() < fixedColumns_))
        return QApplication::palette().button();
    return {};
}
