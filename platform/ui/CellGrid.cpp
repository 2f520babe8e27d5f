/*
 * A table view whose top fixed rows are drawn by one FixedRowsHeader that serves as its horizontal
 * header, and whose footer rows are drawn by a second one placed below the viewport in its bottom
 * margin. The table hides both sets of rows itself. Column resizes and moves on the header are
 * copied to the footer, and the footer follows the header's horizontal scroll offset. A delegate
 * paints cells as plain single-line text, with fixed columns in heading colours. The grid can also
 * be copied as tab-separated text or printed with its fixed rows and columns as headings.
 */
#include "platform/ui/CellGrid.h"

#include "platform/ui/FixedRowsHeader.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace platform::ui {
namespace {

// Cells are drawn as the program's grids draw them: the cell's colour (the heading colour in fixed columns),
// then its text on one line at the text offset from the cell's left and top. A fixed cell is a heading and is
// drawn as one when its row is selected. Plain text drawing keeps a screenful of a long grid quick to paint.
class CellGridDelegate : public QStyledItemDelegate {
public:
    explicit CellGridDelegate(CellGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool fixed = index.column() < grid_->fixedColumns();
        // A fixed column never shows the selection colours, even in a selected row.
        const bool selected = !fixed && (option.state & QStyle::State_Selected);
        const QPalette& palette = grid_->palette();
        QBrush background = selected ? palette.highlight() : palette.base();
        QBrush text = selected ? palette.highlightedText() : palette.text();
        if (fixed) {
            background = palette.button();
            text = palette.buttonText();
        }
        const QVariant colour = index.data(Qt::BackgroundRole);
        // A valid colour from the model wins over the palette, in fixed columns too.
        if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
            background = colour.value<QColor>();
        painter->fillRect(option.rect, background);
        painter->setPen(text.color());
        // The text is inset by TextOffset on the left and top only.
        painter->drawText(option.rect.adjusted(CellGrid::TextOffset, CellGrid::TextOffset, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }

    // As much room as paint uses: the offset and the text on one line.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics metrics(option.font);
        return {CellGrid::TextOffset + metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()),
                CellGrid::TextOffset + metrics.height()};
    }

private:
    CellGrid* grid_;
};

} // namespace

CellGrid::CellGrid(QWidget* parent)
    : QTableView(parent)
    , header_(new FixedRowsHeader(this))
    , footer_(new FixedRowsHeader(this))
{
    setHorizontalHeader(header_);
    verticalHeader()->hide();
    // rowHeight() is at least DefaultRowHeight, or the font height plus 4 when that is taller.
    verticalHeader()->setDefaultSectionSize(rowHeight());
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setItemDelegate(new CellGridDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    footer_->hide();
    // The footer's columns are kept lined up with the header's.
    connect(header_, &QHeaderView::sectionResized, footer_,
            [this](int logical, int, int size) { footer_->resizeSection(logical, size); });
    connect(header_, &QHeaderView::sectionMoved, footer_,
            [this](int, int from, int to) { footer_->moveSection(from, to); });
    // With no fixed rows the header is hidden, and the hidden rows are worked out even before any
    // model is set.
    setFixedRows(0);
}

CellGrid::~CellGrid() = default;

void CellGrid::setModel(QAbstractItemModel* newModel)
{
    // Drops this grid's connections to the old model, so its changes no longer trigger refreshes.
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(newModel);
    footer_->setModel(newModel);
    if (newModel) {
        // Inserting or removing rows moves where the footer begins, so the hidden rows are worked
        // out again.
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(newModel, signal, this, [this] { applyHiddenRows(); });
        connect(newModel, &QAbstractItemModel::modelReset, this, [this] { applyHiddenRows(); });
        connect(newModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            const int rows = model()->rowCount();
            // Only changes touching a fixed or footer row repaint the headers. For example, with
            // 10 rows, 1 fixed row and 2 footer rows, a change reaching row 0 or rows 8 to 9
            // repaints them.
            if (from.row() < fixedRows_ || to.row() >= rows - footerRows_)
                refreshFixedRows();
        });
    }
    applyHiddenRows();
}

int CellGrid::rowHeight() const { return std::max(DefaultRowHeight, fontMetrics().height() + 4); }

void CellGrid::setFixedRows(int rows)
{
    // A negative count is clamped to 0.
    fixedRows_ = std::max(rows, 0);
    header_->setRows(0, fixedRows_, rowHeight());
    header_->setVisible(fixedRows_ > 0);
    applyHiddenRows();
}

void CellGrid::setFooterRows(int rows)
{
    footerRows_ = std::max(rows, 0);
    applyHiddenRows();
}

void CellGrid::setFixedColumns(int columns)
{
    fixedColumns_ = std::max(columns, 0);
    // Only the first fixedColumns_ columns get the width; a column that stops being fixed keeps
    // the width it had.
    for (int column = 0; column < fixedColumns_; ++column)
        setColumnWidth(column, fixedColumnWidth_);
    viewport()->update();
}

void CellGrid::setFixedColumnWidth(int width)
{
    fixedColumnWidth_ = width;
    setFixedColumns(fixedColumns_);
}

void CellGrid::widenFixedColumnsToContents(int margin)
{
    if (!model())
        return;
    const QFontMetrics metrics = fontMetrics();
    // The search starts from the current width, so the fixed columns never get narrower here.
    int widest = fixedColumnWidth_;
    for (int column = 0; column < fixedColumns_ && column < model()->columnCount(); ++column)
        for (int row = 0; row < model()->rowCount(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(model()->index(row, column).data().toString()) + margin);
    setFixedColumnWidth(widest);
}

// Fixed and footer rows are drawn by the two headers, so the table itself leaves them out. Only the rows
// hidden before and those to hide now are visited, so a long grid growing at its end costs nothing here.
void CellGrid::applyHiddenRows()
{
    const int rows = model() ? model()->rowCount() : 0;
    // The footer never overlaps the fixed rows. With 5 rows, 3 fixed and 4 footer rows, footerFrom
    // is max(3, 1) = 3, so the footer holds rows 3 and 4.
    const int footerFrom = std::max(fixedRows_, rows - footerRows_);
    const auto update = [&](int from, int to) {
        for (int row = std::max(from, 0); row < std::min(to, rows); ++row)
            setRowHidden(row, row < fixedRows_ || row >= footerFrom);
    };
    // This covers the rows that were fixed before as well, so rows that stop being fixed are shown
    // again.
    update(0, std::max(hiddenFixedRows_, fixedRows_));
    // The last footer range is visited again, so rows that have left the footer are shown again.
    update(hiddenFooterFrom_, hiddenFooterTo_);
    update(footerFrom, rows);
    hiddenFixedRows_ = fixedRows_;
    hiddenFooterFrom_ = footerFrom;
    hiddenFooterTo_ = rows;
    footer_->setRows(footerFrom, rows - footerFrom, rowHeight());
    // The footer shows only when it has at least one row.
    footer_->setVisible(rows > footerFrom);
    refreshFixedRows();
    // Through the override, this also places the footer and sets the bottom margin it needs.
    updateGeometries();
}

void CellGrid::refreshFixedRows()
{
    header_->viewport()->update();
    footer_->viewport()->update();
}

void CellGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFooter();
}

void CellGrid::placeFooter()
{
    // isVisibleTo(this) makes the height come out right while the grid itself is not yet shown.
    const int height = footer_->isVisibleTo(this) ? footer_->sizeHint().height() : 0;
    const QMargins margins = viewportMargins();
    // The margins are set only when the bottom one differs.
    if (margins.bottom() != height)
        setViewportMargins(margins.left(), margins.top(), margins.right(), height);
    const QRect area = viewport()->geometry();
    // The footer sits directly below the viewport, in the bottom margin just reserved for it.
    footer_->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    for (int column = 0; height > 0 && column < header_->count(); ++column)
        footer_->resizeSection(column, header_->sectionSize(column));
    // Sharing the header's horizontal offset keeps the footer's columns under the scrolled cells.
    footer_->setOffset(header_->offset());
}

void CellGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // A vertical scroll leaves the footer where it is.
    if (dx != 0)
        footer_->setOffset(header_->offset());
}

void CellGrid::sizeColumnsToContents(int margin, bool includeFixedColumns, int measuredRows)
{
    if (!model())
        return;
    const QFontMetrics metrics = fontMetrics();
    // A negative measuredRows measures every row; otherwise it is capped at the row count.
    const int rows = measuredRows < 0 ? model()->rowCount() : std::min(measuredRows, model()->rowCount());
    for (int column = includeFixedColumns ? 0 : fixedColumns_; column < model()->columnCount(); ++column) {
        int widest = 0;
        for (int row = 0; row < rows; ++row)
            widest = std::max(widest, metrics.horizontalAdvance(model()->index(row, column).data().toString()));
        // A column with no text gets just the margin as its width.
        setColumnWidth(column, widest + margin);
    }
}

QString CellGrid::tabSeparatedText() const
{
    QString text;
    if (!model())
        return text;
    const int rows = model()->rowCount();
    const int columns = model()->columnCount();
    // Reads every model row, fixed and footer rows included; cells are separated by tabs and rows
    // by newlines, with no newline after the last row.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                text += u'\t';
            text += model()->index(row, column).data().toString();
        }
        if (row + 1 < rows)
            text += u'\n';
    }
    return text;
}

void CellGrid::copyToClipboard() const { QApplication::clipboard()->setText(tabSeparatedText()); }

int CellGrid::print(QPrinter& printer, GridPrintOptions options) const
{
    if (!model())
        return 0;
    // The heading counts come from the grid and replace whatever the caller passed.
    options.headingRows = fixedRows_;
    options.headingColumns = fixedColumns_;
    return printGrid(printer, *model(), options);
}

} // namespace platform::ui
