/*
 * Puts a second table view over the table's left edge, sharing its model and selection model, and
 * keeps the two in step through signals: frozen column widths, row heights, the vertical scroll
 * value in both directions, and model resets or inserted columns. setCount picks how many leading
 * columns stay; showColumns hides the rest and copies widths; place sizes the overlay and re-syncs
 * its scrolling, and runs again on every viewport resize.
 */
#include "platform/ui/FrozenColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace platform::ui {

FrozenColumns::FrozenColumns(QTableView* table)
    : QObject(table)
    , table_(table)
    , view_(new QTableView(table))
    , viewport_(table->viewport())
{
    view_->setModel(table->model());
    // Sharing the selection model makes a row or cell selected in either view show as selected in
    // both.
    view_->setSelectionModel(table->selectionModel());
    view_->setSelectionBehavior(table->selectionBehavior());
    view_->setSelectionMode(table->selectionMode());
    view_->setEditTriggers(table->editTriggers());
    // The overlay never takes the keyboard focus, so keys keep going to the table underneath.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* rows = table->verticalHeader();
    view_->verticalHeader()->setVisible(!rows->isHidden());
    view_->verticalHeader()->setDefaultSectionSize(rows->defaultSectionSize());
    view_->verticalHeader()->setSectionResizeMode(rows->sectionResizeMode(0));
    view_->horizontalHeader()->setVisible(!table->horizontalHeader()->isHidden());
    view_->hide();

    // Only frozen columns matter here; their widths set the overlay's width, so it is placed
    // again.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < count_) {
            view_->setColumnWidth(column, width);
            place();
        }
    });
    connect(rows, &QHeaderView::sectionResized, this, [this](int row, int, int height) { view_->setRowHeight(row, height); });
    // The link runs both ways without looping, since setValue emits valueChanged only when the
    // value changes.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, view_->verticalScrollBar(), &QScrollBar::setValue);
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(), &QScrollBar::setValue);
    // Columns added to the model show in the overlay by default, so the hidden ones are hidden
    // again.
    connect(table->model(), &QAbstractItemModel::modelReset, this, &FrozenColumns::showColumns);
    connect(table->model(), &QAbstractItemModel::columnsInserted, this, &FrozenColumns::showColumns);
    viewport_->installEventFilter(this);
}

void FrozenColumns::setCount(int columns)
{
    // A negative count is taken as 0, which hides the overlay.
    count_ = std::max(columns, 0);
    showColumns();
}

void FrozenColumns::showColumns()
{
    const int columns = view_->model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        view_->setColumnHidden(column, column >= count_);
        if (column < count_)
            view_->setColumnWidth(column, table_->columnWidth(column));
    }
    view_->setVisible(count_ > 0 && columns > 0);
    place();
}

// Over the table's row headings and its first columns, from the top of its column headings to the bottom of
// its cells; the table's scroll bars stay uncovered.
void FrozenColumns::place()
{
    // Example: row headings 30 px wide and two frozen columns of 80 and 100 give an overlay 210 px
    // wide.
    int width = table_->verticalHeader()->isHidden() ? 0 : table_->verticalHeader()->width();
    for (int column = 0; column < count_ && column < view_->model()->columnCount(); ++column)
        width += table_->columnWidth(column);
    const int frame = table_->frameWidth();
    // The height reaches the viewport's last pixel row: frame 1 and viewport bottom 199 give
    // height 199, covering y 1 to 199.
    view_->setGeometry(frame, frame, width, table_->viewport()->geometry().bottom() + 1 - frame);
    view_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
}

bool FrozenColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == viewport_)
        place();
    // Returning false lets the viewport handle its resize as usual.
    return false;
}

} // namespace platform::ui
