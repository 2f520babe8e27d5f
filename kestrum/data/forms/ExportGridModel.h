#pragma once
// The cells of the viewer's grid: one row per line of the exported text, heading row and leading columns
// fixed (drawn as headings).

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

class ExportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetCells(std::vector<QStringList> rows, int columns, int fixedColumns);
    QString Cell(int row, int column) const;
    int FixedRows() const { return rows_.empty() ? 0 : 1; }
    int FixedCols() const { return fixedColumns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<QStringList> rows_;
    int columns_ = 0;
    int fixedColumns_ = 0;
};
