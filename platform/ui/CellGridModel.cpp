#include "platform/ui/CellGridModel.h"

#include <algorithm>

namespace platform::ui {

CellGridModel::CellGridModel(int columns, int rows, QObject* parent)
    : QAbstractTableModel(parent)
    , columns_(std::max(columns, 0))
    , rows_(size_t(std::max(rows, 0)), std::vector<QString>(size_t(columns_)))
{
}

int CellGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

int CellGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant CellGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return cell(index.column(), index.row());
}

bool CellGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    setCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags CellGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && editable_ && editable_(index.column(), index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QString CellGridModel::cell(int column, int row) const
{
    if (column < 0 || column >= columns_ || row < 0 || row >= int(rows_.size()))
        return {};
    return rows_[size_t(row)][size_t(column)];
}

void CellGridModel::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= columns_ || row < 0 || row >= int(rows_.size()))
        return;
    QString& stored = rows_[size_t(row)][size_t(column)];
    if (stored == text)
        return;
    stored = text;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void CellGridModel::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    if (columns == columns_)
        return;
    const bool growing = columns > columns_;
    if (growing)
        beginInsertColumns({}, columns_, columns - 1);
    else
        beginRemoveColumns({}, columns, columns_ - 1);
    columns_ = columns;
    for (auto& row : rows_)
        row.resize(size_t(columns));
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

void CellGridModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    const int current = int(rows_.size());
    if (rows == current)
        return;
    if (rows > current) {
        beginInsertRows({}, current, rows - 1);
        rows_.resize(size_t(rows), std::vector<QString>(size_t(columns_)));
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, current - 1);
        rows_.resize(size_t(rows));
        endRemoveRows();
    }
}

void CellGridModel::clearCells()
{
    for (auto& row : rows_)
        std::fill(row.begin(), row.end(), QString());
    if (!rows_.empty() && columns_ > 0)
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, columns_ - 1));
}

} // namespace platform::ui
