/*
 * Measures the model on the printer, plans the pages, then paints them. GridGeometry turns points
 * into device pixels and holds the column widths, measured once. plan splits rows into bands that
 * fit the height left by the title and footer, and columns into bands that fit the page width,
 * each band starting with the repeated headings, then crosses them so pages run across first.
 * printGrid paints each planned page with the same geometry it planned with.
 */
#include "GridPrinter.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <functional>

namespace platform::ui {

namespace {

constexpr double cellPaddingPt = 2.5;
constexpr double borderWidthPt = 0.5;

// Sizes on one printer, in its device pixels: what both the plan and the painting need.
class GridGeometry {
public:
    // Example: at 600 dpi a point is 8.33 pixels, so the 2.5 pt padding is about 20.8 px.
    GridGeometry(const QAbstractItemModel& model, const GridPrintOptions& options, QPrinter& printer)
        : model_(model), options_(options), printer_(printer), pixelsPerPt_(printer.resolution() / 72.0)
    {
        pageWidth_ = printer.width();
        pageHeight_ = printer.height();
        measureColumns();
    }

    QString cellText(int row, int column) const
    {
        // A row of -1 reads the horizontal header instead of a cell.
        if (row < 0)
            return model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        return model_.data(model_.index(row, column), Qt::DisplayRole).toString();
    }

    QFont cellFont(int row, int column) const
    {
        const QVariant font = row < 0 ? model_.headerData(column, Qt::Horizontal, Qt::FontRole)
                                      : model_.data(model_.index(row, column), Qt::FontRole);
        // A model font is used only when the value converts to QFont; otherwise the options' font.
        return font.canConvert<QFont>() ? font.value<QFont>() : options_.font;
    }

    Qt::Alignment cellAlignment(int row, int column) const
    {
        const QVariant alignment = row < 0 ? model_.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                                           : model_.data(model_.index(row, column), Qt::TextAlignmentRole);
        const auto flags = Qt::Alignment(alignment.toInt());
        // Without a TextAlignmentRole value the text goes left and vertically centred.
        return alignment.isValid() ? flags : Qt::AlignLeft | Qt::AlignVCenter;
    }

    double rowHeight(int row) const
    {
        // Every column is checked, not only those on one page, so a row has the same height on
        // every page across.
        double height = lineHeight(options_.font);
        for (int column = 0; column < model_.columnCount(); ++column)
            height = std::max(height, lineHeight(cellFont(row, column)));
        return height + 2 * padding();
    }

    double columnWidth(int column) const { return columnWidths_.at(column); }
    double padding() const { return cellPaddingPt * pixelsPerPt_; }
    double borderWidth() const { return borderWidthPt * pixelsPerPt_; }
    double pageWidth() const { return pageWidth_; }
    double pageHeight() const { return pageHeight_; }
    double lineHeight(const QFont& font) const { return QFontMetricsF(font, &printer_).height(); }

    double headerHeight() const
    {
        double height = 0;
        if (!options_.title.isEmpty())
            height += lineHeight(options_.font);
        if (!options_.dateLine.isEmpty())
            height += lineHeight(options_.font);
        // The spacing below the title is added only when a title or date line is printed.
        if (height > 0)
            height += options_.titleSpacingPt * pixelsPerPt_;
        return height;
    }

    double footerHeight() const
    {
        // The footer reserves one line plus one padding above it.
        return options_.pageNumberFormat.isEmpty() ? 0 : lineHeight(options_.font) + padding();
    }

private:
    void measureColumns()
    {
        const int rows = model_.rowCount();
        for (int column = 0; column < model_.columnCount(); ++column) {
            double width = 0;
            // Starting at -1 counts the header text when the header row is printed.
            for (int row = options_.modelHeader ? -1 : 0; row < rows; ++row)
                width = std::max(width, QFontMetricsF(cellFont(row, column), &printer_)
                                            .horizontalAdvance(cellText(row, column)));
            // Example: widest text 100 px plus 2 × 20.8 padding gives 141.6; a column is never
            // wider than the page.
            columnWidths_.append(std::min(width + 2 * padding(), pageWidth_));
        }
    }

    const QAbstractItemModel& model_;
    const GridPrintOptions& options_;
    QPrinter& printer_;
    double pixelsPerPt_;
    double pageWidth_ = 0;
    double pageHeight_ = 0;
    QList<double> columnWidths_;
};

// Half-open: range(2, 5) is 2, 3, 4, and from >= to gives an empty list.
QList<int> range(int from, int to)
{
    QList<int> numbers;
    for (int n = from; n < to; ++n)
        numbers.append(n);
    return numbers;
}

// Splits items after the repeated ones into groups that fit beside them; every group holds at least one item.
QList<QList<int>> fillPages(const QList<int>& repeated, const QList<int>& items, double room,
                            const std::function<double(int)>& size)
{
    double repeatedSize = 0;
    for (int item : repeated)
        repeatedSize += size(item);
    QList<QList<int>> pages;
    QList<int> page = repeated;
    double used = repeatedSize;
    for (int item : items) {
        // A page breaks only once it holds a non-repeated item, so an item bigger than room still
        // gets a page alone. Example: repeated size 10, three items of 40, room 100 give pages
        // [r,1,2] and [r,3].
        if (page.size() > repeated.size() && used + size(item) > room) {
            pages.append(page);
            page = repeated;
            used = repeatedSize;
        }
        page.append(item);
        used += size(item);
    }
    // With no items, one page of just the repeated items is still made, so an empty model prints
    // its headings once.
    if (pages.isEmpty() || page.size() > repeated.size())
        pages.append(page);
    return pages;
}

QList<GridPage> plan(const QAbstractItemModel& model, const GridPrintOptions& options, const GridGeometry& geometry)
{
    const int rowCount = model.rowCount();
    const int columnCount = model.columnCount();
    // Clamping keeps heading counts larger than the model from asking for rows or columns it
    // lacks.
    const int headingRows = std::clamp(options.headingRows, 0, rowCount);
    const int headingColumns = std::clamp(options.headingColumns, 0, columnCount);

    QList<int> repeatedRows = range(0, headingRows);
    if (options.modelHeader)
        repeatedRows.prepend(-1);
    const double tableHeight = geometry.pageHeight() - geometry.headerHeight() - geometry.footerHeight();
    const auto rowBands = fillPages(repeatedRows, range(headingRows, rowCount), tableHeight,
                                    [&](int row) { return geometry.rowHeight(row); });
    const auto columnBands = fillPages(range(0, headingColumns), range(headingColumns, columnCount),
                                       geometry.pageWidth(), [&](int column) { return geometry.columnWidth(column); });

    QList<GridPage> pages;
    // Row bands outside and column bands inside: with 2 row bands and 3 column bands, page 4 shows
    // the second rows with the first columns.
    for (const auto& rows : rowBands)
        for (const auto& columns : columnBands)
            pages.append({rows, columns, {}});
    // Numbers are filled in only once every page exists, so %2 is the total count.
    for (int n = 0; n < pages.size(); ++n)
        if (!options.pageNumberFormat.isEmpty())
            pages[n].footer = QString(options.pageNumberFormat)
                                  .replace("%1", QString::number(n + 1))
                                  .replace("%2", QString::number(pages.size()));
    return pages;
}

void drawCentredLine(QPainter& painter, const GridGeometry& geometry, double& y, const QString& text,
                     const QFont& font)
{
    const double height = geometry.lineHeight(font);
    painter.setFont(font);
    painter.drawText(QRectF(0, y, geometry.pageWidth(), height), Qt::AlignCenter, text);
    // Moving y down by the line's height puts the next line below this one.
    y += height;
}

void drawTable(QPainter& painter, const GridGeometry& geometry, const GridPrintOptions& options,
               const GridPage& page, double top)
{
    QPen pen(Qt::black, geometry.borderWidth());
    painter.setPen(pen);
    double y = top;
    for (int row : page.rows) {
        const double height = geometry.rowHeight(row);
        double x = 0;
        for (int column : page.columns) {
            // Cells start at x 0 and follow the page's column order, heading columns first.
            const QRectF cell(x, y, geometry.columnWidth(column), height);
            if (options.borders)
                painter.drawRect(cell);
            painter.setFont(geometry.cellFont(row, column));
            const double pad = geometry.padding();
            painter.drawText(cell.adjusted(pad, pad, -pad, -pad), int(geometry.cellAlignment(row, column)),
                             geometry.cellText(row, column));
            x += cell.width();
        }
        y += height;
    }
}

void drawPage(QPainter& painter, const GridGeometry& geometry, const GridPrintOptions& options, const GridPage& page)
{
    double y = 0;
    if (!options.title.isEmpty())
        drawCentredLine(painter, geometry, y, options.title, options.font);
    if (!options.dateLine.isEmpty())
        drawCentredLine(painter, geometry, y, options.dateLine, options.font);
    // The table starts at the full header height, spacing included, whatever was drawn above.
    drawTable(painter, geometry, options, page, geometry.headerHeight());
    if (!page.footer.isEmpty()) {
        // The footer sits on the page's last line; the padding footerHeight reserves lies above
        // it.
        double footerTop = geometry.pageHeight() - geometry.lineHeight(options.font);
        drawCentredLine(painter, geometry, footerTop, page.footer, options.font);
    }
}

} // namespace

QList<GridPage> planGridPages(const QAbstractItemModel& model, const GridPrintOptions& options, QPrinter& printer)
{
    // A fresh geometry on the same printer and options gives the same pages printGrid would print.
    return plan(model, options, GridGeometry(model, options, printer));
}

int printGrid(QPrinter& printer, const QAbstractItemModel& model, const GridPrintOptions& options)
{
    const GridGeometry geometry(model, options, printer);
    const QList<GridPage> pages = plan(model, options, geometry);
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    for (int n = 0; n < pages.size(); ++n) {
        // If a new page cannot start, the count of pages already painted is returned.
        if (n > 0 && !printer.newPage())
            return n;
        drawPage(painter, geometry, options, pages.at(n));
    }
    painter.end();
    return int(pages.size());
}

} // namespace platform::ui
