#include "LegendEntry.h"

#include "DecimatedGraph.h"

#include <QFontMetrics>

LegendEntry::LegendEntry(QCPLegend* legend, DecimatedGraph* line)
    : QCPPlottableLegendItem(legend, line)
    , line_(line)
{
}

void LegendEntry::add(QCPLegend* legend, DecimatedGraph* line)
{
    if (!legend->hasItemWithPlottable(line))
        legend->addItem(new LegendEntry(legend, line));
}

const QRect& LegendEntry::textRect() const
{
    const QFont font = getFont();
    const QString& text = mPlottable->name();
    const int iconHeight = mParentLegend->iconSize().height();
    if (text != measuredText_ || font != measuredFont_ || iconHeight != measuredIconHeight_) {
        measuredText_ = text;
        measuredFont_ = font;
        measuredIconHeight_ = iconHeight;
        textRect_ = QFontMetrics(font).boundingRect(0, 0, 0, iconHeight, Qt::TextDontClip, text);
        laidOut_ = QStaticText();
    }
    return textRect_;
}

const QStaticText& LegendEntry::laidOutText() const
{
    textRect(); // measures again when the text or font changed, which drops the old layout
    if (laidOut_.text().isEmpty() && !measuredText_.isEmpty()) {
        laidOut_ = QStaticText(measuredText_);
        laidOut_.setTextFormat(Qt::PlainText);
        laidOut_.prepare(QTransform(), measuredFont_);
    }
    return laidOut_;
}

QSize LegendEntry::minimumOuterSizeHint() const
{
    if (!mPlottable)
        return {};
    const QSize iconSize = mParentLegend->iconSize();
    const QRect& text = textRect();
    return {iconSize.width() + mParentLegend->iconTextPadding() + text.width() + mMargins.left() + mMargins.right(),
            std::max(text.height(), iconSize.height()) + mMargins.top() + mMargins.bottom()};
}

void LegendEntry::draw(QCPPainter* painter)
{
    if (!mPlottable)
        return;
    painter->setFont(getFont());
    painter->setPen(QPen(getTextColor()));
    const QSize iconSize = mParentLegend->iconSize();
    const QRect iconRect(mRect.topLeft(), iconSize);
    painter->drawStaticText(QPoint(mRect.x() + iconSize.width() + mParentLegend->iconTextPadding(), mRect.y()), laidOutText());
    painter->save();
    painter->setClipRect(iconRect, Qt::IntersectClip);
    line_->drawLegendIcon(painter, iconRect);
    painter->restore();
    if (getIconBorderPen().style() != Qt::NoPen) {
        painter->setPen(getIconBorderPen());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(iconRect);
    }
}
