#include "platform/ui/FixedRowsHeader.h"

#include "platform/ui/CellGrid.h"
#include "platform/ui/TextContrast.h"

#include <QPainter>

namespace platform::ui {

FixedRowsHeader::FixedRowsHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FixedRowsHeader::setRows(int firstRow, int count, int rowHeight)
{
    firstRow_ = firstRow;
    count_ = std::max(count, 0);
    rowHeight_ = rowHeight;
    updateGeometry();
    viewport()->update();
}

QSize FixedRowsHeader::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), count_ * rowHeight_};
}

// Each cell as the grid draws a fixed cell: the section's face, the cell's own colour over it where it has
// one, and its text at the grid's text offset, so that a column sized to its texts holds its headings too.
void FixedRowsHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!model())
        return;
    for (int i = 0; i < count_; ++i) {
        const QModelIndex cell = model()->index(firstRow_ + i, logicalIndex);
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(rect.left(), rect.top() + i * rowHeight_, rect.width(), rowHeight_);
        option.section = logicalIndex;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        QColor textColour = palette().color(QPalette::ButtonText);
        const QVariant background = cell.data(Qt::BackgroundRole);
        if (background.canConvert<QColor>() && background.value<QColor>().isValid()) {
            const QColor colour = background.value<QColor>();
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), colour);
            textColour = readableTextColour(colour);
        }
        painter->setPen(textColour);
        painter->drawText(option.rect.adjusted(CellGrid::TextOffset, CellGrid::TextOffset, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, cell.data().toString());
        painter->restore();
    }
}

} // namespace platform::ui
