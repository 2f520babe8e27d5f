#pragma once
// The text cells of a grid, addressed as the program's grids address them: cell (column, row), row 0 at the
// top. Which cells a user may edit is the owner's choice.

#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

namespace platform::ui {

class CellGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CellGridModel(int columns = 0, int rows = 0, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A cell outside the grid reads as empty; writing one does nothing.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);
    // New cells are empty; cells beyond the new size are dropped.
    void setColumnCount(int columns);
    void setRowCount(int rows);
    void clearCells(); // every cell empty, the size kept

    using EditablePredicate = std::function<bool(int column, int row)>;
    void setEditableCells(EditablePredicate editable) { editable_ = std::move(editable); }

private:
    int columns_ = 0;
    std::vector<std::vector<QString>> rows_;
    EditablePredicate editable_;
};

} // namespace platform::ui
