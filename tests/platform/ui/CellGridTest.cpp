/*
 * Tests a cell grid model and its view. The model keeps one text per cell, survives resizes and
 * marks cells editable through a predicate. The view keeps fixed and footer rows out of its
 * scrolling rows, sizes columns to their text and copies its cells as tab-separated text.
 */
#include "platform/ui/CellGrid.h"
#include "platform/ui/CellGridModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <gtest/gtest.h>

using platform::ui::CellGrid;
using platform::ui::CellGridModel;

TEST(CellGridModel, CellsAreAddressedByColumnThenRowAndKeptAcrossResizes)
{
    // Two columns and three rows. setCell and cell take the column first, while model.index takes
    // the row first, so cell (1, 2) is index(2, 1).
    CellGridModel model(2, 3);
    model.setCell(1, 2, "b2");
    model.setCell(5, 0, "outside"); // ignored
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "b2");
    model.setColumnCount(4);
    model.setRowCount(5);
    EXPECT_EQ(model.cell(1, 2), "b2");
    EXPECT_EQ(model.cell(3, 4), "");
    // Shrinking to two rows drops row 2, so cell (1, 2) then reads as empty.
    model.setRowCount(2);
    EXPECT_EQ(model.cell(1, 2), "");
    // The predicate gets column then row; here only column 1 below row 0 is editable, and the
    // index calls take row first.
    model.setEditableCells([](int column, int row) { return column == 1 && row > 0; });
    EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
}

TEST(CellGrid, FixedAndFooterRowsStayOutOfTheScrollingRows)
{
    CellGridModel model(2, 8);
    CellGrid grid;
    grid.setModel(&model);
    grid.setFixedRows(3);
    grid.setFooterRows(2);
    grid.resize(300, 200);
    grid.show();
    // There are 8 rows, 3 of them fixed and 2 footer rows, so only rows 3 to 5 scroll. Rows 0 to 2
    // and 6 to 7 are hidden in the body, and the header grows to three row heights to hold the
    // fixed rows.
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(grid.isRowHidden(row), row < 3 || row >= 6) << row;
    EXPECT_EQ(grid.horizontalHeader()->sizeHint().height(), 3 * grid.rowHeight());

    // Growing by one row and one footer row moves the footer down; dropping the footer shows its rows again.
    model.setRowCount(9);
    // There are 9 rows with 3 footer rows, so the footer starts at row 6 and the scrolling rows
    // are again 3 to 5.
    grid.setFooterRows(3);
    for (int row = 3; row < 9; ++row)
        EXPECT_EQ(grid.isRowHidden(row), row >= 6) << row;
    grid.setFooterRows(0);
    grid.setFixedRows(1);
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(grid.isRowHidden(row), row < 1) << row;
}

TEST(CellGrid, ColumnsSizeToTheirTextAndTheGridCopiesAsTabSeparatedText)
{
    CellGridModel model(3, 2);
    model.setCell(0, 0, "Heading");
    model.setCell(1, 0, "a");
    model.setCell(1, 1, "a much longer text");
    model.setCell(2, 1, "c");
    CellGrid grid;
    grid.setModel(&model);
    grid.setFixedColumns(1);
    // With false, fixed column 0 keeps its default width. Column 1 is sized to its widest text
    // plus 2 pixels.
    grid.sizeColumnsToContents(2, false);
    EXPECT_EQ(grid.columnWidth(0), CellGrid::DefaultColumnWidth);
    EXPECT_EQ(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance("a much longer text") + 2);
    // With true, the fixed column is sized too. With the extra argument, column 1 is sized to "a"
    // alone rather than to the longer text in row 1.
    grid.sizeColumnsToContents(2, true, 1);
    EXPECT_EQ(grid.columnWidth(0), grid.fontMetrics().horizontalAdvance("Heading") + 2);
    EXPECT_EQ(grid.columnWidth(1), grid.fontMetrics().horizontalAdvance("a") + 2);

    // Cells are joined by tabs and rows by a newline, and empty cells stay as empty fields. Row 0
    // is "Heading", "a", "" and row 1 is "", the long text, "c".
    EXPECT_EQ(grid.tabSeparatedText(), "Heading\ta\t\n\ta much longer text\tc");
    grid.copyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), grid.tabSeparatedText());
}
