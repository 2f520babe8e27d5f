#include "LineCanvas.h"

#include "DecimatedGraph.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>

namespace {

constexpr int NarrowestStrip = 32; // pixels

bool opaque(const DecimatedGraph* line)
{
    return line->pen().color().alpha() == 255;
}

} // namespace

// The chart's pixel columns `columns` (and the rows of the plotting area) in a picture of the whole chart,
// `ratio` pixels of the picture a pixel of the chart. Strips side by side fill bars into one picture at once.
struct LineCanvas::Strip {
    QImage* picture = nullptr;
    QRect columns;
    int ratio = 1;
    QCPPainter::PainterModes modes;

    // A rectangle of the chart's pixels as the picture's pixels in the strip.
    QRect pixels(const QRect& chartPixels) const
    {
        const QRect inside = chartPixels & columns;
        return {inside.topLeft() * ratio, inside.size() * ratio};
    }
    quint32* row(int y) const
    {
        return reinterpret_cast<quint32*>(const_cast<uchar*>(picture->constBits()) + y * picture->bytesPerLine());
    }
};

LineCanvas::LineCanvas(QCustomPlot* chart)
    : QCPLayerable(chart)
{
}

QRect LineCanvas::clipRect() const
{
    return mParentPlot->axisRect()->rect();
}

std::vector<DecimatedGraph*> LineCanvas::linesInOrder() const
{
    std::vector<DecimatedGraph*> lines;
    for (QCPLayerable* layerable : layer()->children()) {
        auto* line = qobject_cast<DecimatedGraph*>(layerable);
        if (line && line->canvas() == this && line->realVisibility())
            lines.push_back(line);
    }
    return lines;
}

void LineCanvas::draw(QCPPainter* painter)
{
    const std::vector<DecimatedGraph*> lines = linesInOrder();
    QtConcurrent::blockingMap(lines, [](DecimatedGraph* line) { line->workOutDrawing(); });
    if (paintsPicture(painter)) {
        paintPicture(painter, lines);
        return;
    }
    for (const DecimatedGraph* line : lines) {
        painter->save();
        line->paint(painter);
        painter->restore();
    }
}

bool LineCanvas::paintsPicture(QCPPainter* painter)
{
    const int device = painter->device()->devType();
    const double ratio = painter->device()->devicePixelRatio();
    return (device == QInternal::Pixmap || device == QInternal::Image) && painter->paintEngine()->type() == QPaintEngine::Raster
           && !painter->modes().testFlag(QCPPainter::pmVectorized) && ratio == std::round(ratio)
           && painter->transform().isIdentity();
}

// A copy of what the painter has painted so far. The lines are painted over it where each would draw itself, and
// the plotting area of it then replaces the painter's: every pixel meets the same steps as when the lines are
// drawn in their turn, antialiased edges and translucent colours included.
QImage LineCanvas::pixelsSoFar(QCPPainter* painter)
{
    QPaintDevice* device = painter->device();
    QImage picture = device->devType() == QInternal::Pixmap ? static_cast<QPixmap*>(device)->toImage()
                                                            : static_cast<QImage*>(device)->copy();
    picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(device->devicePixelRatio());
    return picture;
}

void LineCanvas::paintPicture(QCPPainter* painter, const std::vector<DecimatedGraph*>& lines) const
{
    const QRect area = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : clipRect();
    if (area.isEmpty() || lines.empty())
        return;
    QImage picture = pixelsSoFar(painter);
    const int ratio = int(picture.devicePixelRatio());
    const bool barsOnly = std::all_of(lines.begin(), lines.end(), [&area](const DecimatedGraph* line) {
        const int left = area.left(), right = area.right() + 1;
        return !line->strokesOrMarkersReach(left, right) && (opaque(line) || line->bars(left, right).empty());
    });
    if (barsOnly) {
        const int count = std::clamp(area.width() * ratio / NarrowestStrip, 1, 2 * QThreadPool::globalInstance()->maxThreadCount());
        std::vector<Strip> strips;
        for (int strip = 0; strip < count; ++strip) {
            const int first = area.left() + area.width() * strip / count, end = area.left() + area.width() * (strip + 1) / count;
            strips.push_back({&picture, QRect(first, area.top(), end - first, area.height()), ratio, painter->modes()});
        }
        QtConcurrent::blockingMap(strips, [&lines](const Strip& strip) { fillStripByColumns(strip, lines); });
    } else {
        paintStripByRows({&picture, area, ratio, painter->modes()}, lines);
    }
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(area, picture, QRect(area.topLeft() * ratio, area.size() * ratio));
    painter->restore();
}

// Each line's strokes and markers by a painter, its bars between them filled in directly: the pixels the painter
// would fill without antialiasing, at a fraction of its cost per row. The strip is the whole plotting area: an
// antialiased stroke cut at the edge of a narrower strip would come out a shade different.
void LineCanvas::paintStripByRows(const Strip& strip, const std::vector<DecimatedGraph*>& lines)
{
    QCPPainter painter(strip.picture);
    painter.setModes(strip.modes);
    painter.setClipRect(strip.columns);
    const int left = strip.columns.left(), right = strip.columns.right() + 1;
    for (const DecimatedGraph* line : lines) {
        line->paintStrokes(&painter, left, right);
        if (opaque(line)) {
            const quint32 pixel = line->pen().color().rgba(); // opaque: its premultiplied pixel is the same
            for (const QRect& bar : line->bars(left, right)) {
                const QRect area = strip.pixels(bar);
                for (int y = area.top(); y <= area.bottom(); ++y)
                    std::fill_n(strip.row(y) + area.left(), area.width(), pixel);
            }
        } else {
            line->paintBars(&painter, left, right);
        }
        line->paintMarkers(&painter, left, right);
    }
}

// Bars alone: filled into a picture of the strip laid out by columns, where each bar's pixels lie side by side,
// then turned into the picture's rows where a bar covers them (a bar's opaque pixel is never 0).
void LineCanvas::fillStripByColumns(const Strip& strip, const std::vector<DecimatedGraph*>& lines)
{
    const QRect pixels = strip.pixels(strip.columns);
    const size_t height = size_t(pixels.height());
    thread_local std::vector<quint32> columns;
    columns.assign(size_t(pixels.width()) * height, 0);
    const int left = strip.columns.left(), right = strip.columns.right() + 1;
    for (const DecimatedGraph* line : lines) {
        const quint32 pixel = line->pen().color().rgba();
        for (const QRect& bar : line->bars(left, right)) {
            const QRect area = strip.pixels(bar).translated(-pixels.topLeft());
            for (int x = area.left(); x <= area.right(); ++x)
                std::fill_n(columns.data() + size_t(x) * height + size_t(area.top()), area.height(), pixel);
        }
    }
    for (int y = 0; y < pixels.height(); ++y) {
        quint32* const row = strip.row(pixels.top() + y) + pixels.left();
        const quint32* column = columns.data() + y;
        for (int x = 0; x < pixels.width(); ++x, column += height)
            if (*column != 0)
                row[x] = *column;
    }
}
