#pragma once
// Prints a table model the way the program's grids print: every cell's text in a ruled table, the heading rows
// (and heading columns) repeated on every page, an optional title and date line at the top centre and a page
// number at the bottom centre. Columns are as wide as their widest text; a table wider than the page goes on
// across further pages, each starting with the heading columns. Pages run across first, then down.
//
// The caller chooses the printer (platform::ui::choosePrinter) and sets its orientation and job name.

#include <QFont>
#include <QList>
#include <QString>

class QAbstractItemModel;
class QPrinter;

namespace platform::ui {

struct GridPrintOptions {
    int headingRows = 1;        // the model's first rows, printed at the top of every page
    int headingColumns = 0;     // the model's first columns, printed at the left of every page
    bool modelHeader = false;   // print the model's horizontal header texts as one more heading row, first
    QString title;              // centred above the table on every page; empty: none
    double titleSpacingPt = 6;  // space between the title (or date line) and the table, in points
    QString dateLine;           // centred below the title on every page; empty: none
    QString pageNumberFormat = QStringLiteral("Page: %1"); // %1 the page number, %2 the page count; empty: none
    bool borders = true;        // single lines around every cell
    QFont font;                 // the cells' font unless the model gives one (Qt::FontRole)
};

// One printed page: the model rows and columns it shows, in order, and its page-number text. A row of -1
// stands for the model's horizontal header row.
struct GridPage {
    QList<int> rows;
    QList<int> columns;
    QString footer;
};

// The pages printGrid would print on this printer (its page size, orientation and resolution).
QList<GridPage> planGridPages(const QAbstractItemModel& model, const GridPrintOptions& options, QPrinter& printer);

// Prints the model; returns the number of pages printed, 0 when the printer could not start.
int printGrid(QPrinter& printer, const QAbstractItemModel& model, const GridPrintOptions& options = {});

} // namespace platform::ui
