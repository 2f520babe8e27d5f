#include "LineCanvas.h"

#include "DecimatedGraph.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cmath>

namespace {

constexpr int NarrowestStrip = 32; // pixels

} // namespace

// The chart's pixel columns `columns` (and the rows of the plotting area), in the picture of the plotting area
// whose first pixel is the chart's pixel `origin`, `ratio` pixels of the picture a pixel of the chart.
struct LineCanvas::Strip {
    QImage* picture = nullptr;
    QPoint origin;
    QRect columns;
    int ratio = 1;

    // A rectangle of the chart's pixels as the picture's pixels in the strip; empty where it lies outside.
    QRect pixels(const QRect& chartPixels) const
    {
        const int left = std::max(chartPixels.left(), columns.left()), right = std::min(chartPixels.right(), columns.right());
        const int top = std::max(chartPixels.top(), columns.top()), bottom = std::min(chartPixels.bottom(), columns.bottom());
        if (left > right || top > bottom)
            return {};
        return QRect((left - origin.x()) * ratio, (top - origin.y()) * ratio, (right - left + 1) * ratio, (bottom - top + 1) * ratio);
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
    const QRect area = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : clipRect();
    if (fillsBars(painter, lines, area)) {
        fillBars(painter, lines, area);
        return;
    }
    for (const DecimatedGraph* line : lines) {
        painter->save();
        line->paint(painter);
        painter->restore();
    }
}

// Bars alone, in opaque colours, on a raster picture at a whole number of its pixels a pixel of the chart.
bool LineCanvas::fillsBars(QCPPainter* painter, const std::vector<DecimatedGraph*>& lines, const QRect& area)
{
    const double ratio = painter->device()->devicePixelRatio();
    if (painter->paintEngine()->type() != QPaintEngine::Raster || painter->modes().testFlag(QCPPainter::pmVectorized)
        || ratio != std::round(ratio) || !painter->transform().isIdentity() || area.isEmpty())
        return false;
    const int left = area.left(), right = area.right() + 1;
    return std::all_of(lines.begin(), lines.end(), [left, right](const DecimatedGraph* line) {
        return !line->strokesOrMarkersReach(left, right) && (line->pen().color().alpha() == 255 || line->bars(left, right).empty());
    });
}

// The picture of the plotting area is filled in strips side by side, transparent where no bar lies, and goes
// onto the chart over what lies under it: every pixel comes out as when each line fills its bars in its turn.
void LineCanvas::fillBars(QCPPainter* painter, const std::vector<DecimatedGraph*>& lines, const QRect& area)
{
    const int ratio = int(painter->device()->devicePixelRatio());
    if (picture_.size() != area.size() * ratio)
        picture_ = QImage(area.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    const int count = std::clamp(area.width() * ratio / NarrowestStrip, 1, QThreadPool::globalInstance()->maxThreadCount());
    std::vector<Strip> strips;
    for (int strip = 0; strip < count; ++strip) {
        const int first = area.left() + area.width() * strip / count, end = area.left() + area.width() * (strip + 1) / count;
        strips.push_back({&picture_, area.topLeft(), QRect(first, area.top(), end - first, area.height()), ratio});
    }
    picture_.bits(); // unshared before the strips write to it
    std::vector<quint32> colours; // opaque: each premultiplied pixel is the plain colour
    for (const DecimatedGraph* line : lines)
        colours.push_back(line->pen().color().rgba());
    QtConcurrent::blockingMap(strips, [&lines, &colours](const Strip& strip) { fillStrip(strip, lines, colours); });
    picture_.setDevicePixelRatio(ratio);
    painter->drawImage(area.topLeft(), picture_);
}

// Into a picture of the strip laid out by columns, where each bar's pixels lie side by side; then turned into the
// picture's rows. A line's bars in neighbouring columns overlap where the pen is wider than a pixel: in each
// pixel column the rows its bars cover are gathered into one run while they meet, and filled once.
void LineCanvas::fillStrip(const Strip& strip, const std::vector<DecimatedGraph*>& lines, const std::vector<quint32>& colours)
{
    const QRect pixels = strip.pixels(strip.columns);
    const size_t height = size_t(pixels.height());
    const int width = pixels.width();
    thread_local std::vector<quint32> columns;
    thread_local std::vector<std::pair<int, int>> runs; // per pixel column: the first and last row gathered
    columns.assign(size_t(width) * height, 0);
    runs.assign(size_t(width), {0, -1});
    const auto fillRun = [&](int x, quint32 pixel) {
        auto& [top, bottom] = runs[size_t(x)];
        if (top <= bottom)
            std::fill_n(columns.data() + size_t(x) * height + size_t(top), bottom - top + 1, pixel);
        top = 0;
        bottom = -1;
    };
    const int left = strip.columns.left(), right = strip.columns.right() + 1;
    for (size_t line = 0; line < lines.size(); ++line) {
        const quint32 pixel = colours[line];
        for (const QRect& bar : lines[line]->bars(left, right)) {
            const QRect area = strip.pixels(bar).translated(-pixels.topLeft());
            for (int x = area.left(); x <= area.right(); ++x) {
                auto& [top, bottom] = runs[size_t(x)];
                if (top <= bottom && (area.top() > bottom + 1 || area.bottom() < top - 1))
                    fillRun(x, pixel);
                if (top > bottom) {
                    top = area.top();
                    bottom = area.bottom();
                } else {
                    top = std::min(top, area.top());
                    bottom = std::max(bottom, area.bottom());
                }
            }
        }
        for (int x = 0; x < width; ++x)
            fillRun(x, pixel);
    }
    uchar* const rows = const_cast<uchar*>(strip.picture->constBits()); // the strips share the picture's pixels
    for (int y = 0; y < pixels.height(); ++y) {
        auto* const row = reinterpret_cast<quint32*>(rows + (pixels.top() + y) * strip.picture->bytesPerLine()) + pixels.left();
        const quint32* column = columns.data() + y;
        for (int x = 0; x < pixels.width(); ++x, column += height)
            row[x] = *column;
    }
}
