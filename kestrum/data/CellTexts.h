#pragma once
// The texts of a grid's cells as the summary's computations hand them to its window: cell (column, row).

#include <QString>
#include <vector>

struct CellTexts {
    CellTexts() = default;
    CellTexts(int columns, int rows)
        : columns(columns)
        , rows(rows)
        , cells(size_t(columns) * size_t(rows))
    {
    }

    QString& at(int column, int row) { return cells[size_t(row) * size_t(columns) + size_t(column)]; }
    const QString& at(int column, int row) const { return cells[size_t(row) * size_t(columns) + size_t(column)]; }

    int columns = 0;
    int rows = 0;
    std::vector<QString> cells;
};
