#include "platform/ui/FixedRowsHeader.h"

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
        option.text = cell.data().toString();
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        painter->save();
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        const QVariant background = cell.data(Qt::BackgroundRole);
        if (background.canConvert<QColor>() && background.value<QColor>().isValid())
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1), background.value<QColor>());
        painter->restore();
    }
}

} // namespace platform::ui
