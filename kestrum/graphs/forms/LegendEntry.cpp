#include "LegendEntry.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <cmath>

namespace {

// The legend's brush and border as it draws them. (Asking the legend which of its parts are selected walks all
// its entries, and every entry would ask at every replot.)
struct LegendBox : QCPLegend {
    static QBrush brush(const QCPLegend& legend) { return (legend.*&LegendBox::getBrush)(); }
    static QPen border(const QCPLegend& legend) { return (legend.*&LegendBox::getBorderPen)(); }
};

// The colour an entry lying in the box is drawn on: the legend's brush inside its border, where that brush is a
// plain opaque colour.
std::optional<QColor> legendColourUnder(const QCPLegend& legend, const QRect& box)
{
    const QBrush brush = LegendBox::brush(legend);
    const QPen border = LegendBox::border(legend);
    const int borderWidth = border.style() == Qt::NoPen ? 1 : int(std::ceil(std::max(1.0, border.widthF()))) + 1;
    const QRect inside = legend.outerRect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255 || !inside.contains(box))
        return std::nullopt;
    return brush.color();
}

} // namespace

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
    if (const std::optional<Look> look = pictureLook(painter))
        drawPicture(painter, *look);
    else
        drawItself(painter);
}

std::optional<LegendEntry::Look> LegendEntry::pictureLook(const QCPPainter* painter) const
{
    const QPaintEngine* engine = painter->paintEngine();
    const QTransform& transform = painter->worldTransform();
    if (!engine || engine->type() != QPaintEngine::Raster || !painter->hasClipping() || painter->viewTransformEnabled()
        || transform.type() > QTransform::TxTranslate
        || (painter->modes() & (QCPPainter::pmVectorized | QCPPainter::pmNoCaching)))
        return std::nullopt;
    // The chart lets an entry draw in its box moved up a pixel, where a thick icon border reaches.
    const QRect drawnIn = mOuterRect.translated(0, -1);
    const std::optional<QColor> background = legendColourUnder(*mParentLegend, drawnIn);
    if (!background)
        return std::nullopt;
    const double ratio = painter->device()->devicePixelRatio();
    const QTransform toPixels = transform * QTransform::fromScale(ratio, ratio);
    const QRect pixels = toPixels.mapRect(painter->clipBoundingRect()).toAlignedRect()
        & toPixels.mapRect(QRectF(drawnIn)).toAlignedRect();
    return Look{mPlottable->name(), getFont(), getTextColor(), getIconBorderPen(), mParentLegend->iconSize(),
                mParentLegend->iconTextPadding(), line_->pen(), line_->legendMark_, mRect, transform, ratio,
                int(painter->renderHints()), int(painter->modes()), pixels, *background};
}

void LegendEntry::drawPicture(QCPPainter* painter, const Look& look)
{
    if (look.pixels.isEmpty())
        return;
    if (pictured_ != look) {
        // Opaque, so that a copy needs no blending.
        picture_ = QImage(look.pixels.size(), QImage::Format_RGB32);
        picture_.fill(look.background);
        picture_.setDevicePixelRatio(look.pixelRatio);
        QCPPainter picturePainter(&picture_);
        picturePainter.setRenderHints(QPainter::RenderHints(look.renderHints));
        picturePainter.setModes(QCPPainter::PainterModes(look.painterModes));
        picturePainter.setAntialiasing(painter->antialiasing());
        // The painter's own placing, moved by whole device pixels, so that every edge and glyph falls on the
        // picture's pixels as it would on the painter's.
        picturePainter.setWorldTransform(look.transform * QTransform::fromScale(look.pixelRatio, look.pixelRatio)
                                         * QTransform::fromTranslate(-look.pixels.x(), -look.pixels.y())
                                         * QTransform::fromScale(1 / look.pixelRatio, 1 / look.pixelRatio));
        drawItself(&picturePainter);
        picturePainter.end();
        picture_.setDevicePixelRatio(1);
        pictured_ = look;
    }
    // Copied in device pixels.
    painter->setWorldTransform(QTransform::fromScale(1 / look.pixelRatio, 1 / look.pixelRatio));
    painter->drawImage(look.pixels.topLeft(), picture_);
    painter->setWorldTransform(look.transform);
}

void LegendEntry::drawItself(QCPPainter* painter)
{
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
