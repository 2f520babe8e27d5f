#include "LineCanvas.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

constexpr int NarrowestStrip = 32; // pixels

// The rows already filled in each pixel column of a strip: runs of rows apart from each other, from the top down.
class FilledRows {
public:
    void reset(int columns, int rows)
    {
        columns_.resize(size_t(columns));
        for (std::vector<Run>& runs : columns_)
            runs.clear();
        rows_ = rows;
        fullColumns_ = 0;
    }

    bool allFull() const { return fullColumns_ == columns_.size(); }

    // Rows top..bottom of the column become filled; fillRows(first, last) is called for each part of them that
    // was not filled yet.
    template <class FillRows>
    void fill(int column, int top, int bottom, FillRows fillRows)
    {
        std::vector<Run>& runs = columns_[size_t(column)];
        if (full(runs))
            return;
        // The first run that meets the rows or lies below them.
        const auto first = std::lower_bound(runs.begin(), runs.end(), top - 1, [](const Run& run, int row) { return run.bottom < row; });
        if (first != runs.end() && first->top <= top && first->bottom >= bottom) // mostly so, under many lines
            return;
        Run joined{top, bottom};
        int row = top; // the first row not known to be filled
        auto run = first;
        for (; run != runs.end() && run->top <= bottom + 1; ++run) {
            if (run->top > row)
                fillRows(row, run->top - 1);
            row = std::max(row, run->bottom + 1);
            joined = {std::min(joined.top, run->top), std::max(joined.bottom, run->bottom)};
        }
        if (row <= bottom)
            fillRows(row, bottom);
        if (first == run) {
            runs.insert(first, joined);
        } else {
            *first = joined;
            runs.erase(first + 1, run);
        }
        if (full(runs))
            ++fullColumns_;
    }

    // fillRows(first, last) for each part of the column not filled.
    template <class FillRows>
    void fillTheRest(int column, FillRows fillRows) const
    {
        int row = 0;
        for (const Run& run : columns_[size_t(column)]) {
            if (run.top > row)
                fillRows(row, run.top - 1);
            row = run.bottom + 1;
        }
        if (row < rows_)
            fillRows(row, rows_ - 1);
    }

private:
    struct Run {
        int top, bottom;
    };

    bool full(const std::vector<Run>& runs) const { return runs.size() == 1 && runs[0].top == 0 && runs[0].bottom == rows_ - 1; }

    std::vector<std::vector<Run>> columns_;
    int rows_ = 0;
    size_t fullColumns_ = 0;
};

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

// What a drawing depends on: the lines in their order, each one's view and colour, the plotting area, the
// picture's pixels a pixel of the chart, and whether the painter takes a picture pixel for pixel.
struct LineCanvas::Scene {
    std::vector<DecimatedGraph*> lines;
    std::vector<DecimatedGraph::View> views;
    std::vector<quint32> colours;
    QRect area;
    int ratio = 1;
    bool onPixels = false;
    bool operator==(const Scene& other) const = default;
};

// The lines' drawings worked out side by side on the pool's threads and the thread that finishes it; then, where
// the lines are bars alone and the painter takes pixels, the picture filled in strips. Threads take the next line
// or strip until none is left; a thread that runs out of lines waits for the last one to be worked out (a short
// wait: a sleeping thread can take milliseconds to wake) and goes on to the strips. A thread that starts late
// finds nothing left to do.
class LineCanvas::Drawing : public std::enable_shared_from_this<Drawing> {
public:
    Drawing(Scene scene, QImage& picture);
    const Scene& scene() const { return scene_; }
    void callHelpers();
    // Takes part in the work until it is all done.
    void finish();
    bool filled() const { return fills_.load(std::memory_order_acquire) == Fills::Yes; }

private:
    enum class Fills { Undecided, Yes, No };

    void work();
    bool barsAlone() const;
    bool done() const;

    const Scene scene_;
    std::vector<Strip> strips_;
    std::atomic<size_t> nextLine_{0};
    std::atomic<size_t> linesDone_{0};
    std::atomic<size_t> nextStrip_{0};
    std::atomic<size_t> stripsDone_{0};
    std::atomic<Fills> fills_{Fills::Undecided};
};

LineCanvas::Drawing::Drawing(Scene scene, QImage& picture)
    : scene_(std::move(scene))
{
    const QRect& area = scene_.area;
    if (scene_.onPixels) {
        if (picture.size() != area.size() * scene_.ratio)
            picture = QImage(area.size() * scene_.ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(scene_.ratio);
        picture.bits(); // unshared before the strips write to it
        const int count = std::clamp(area.width() * scene_.ratio / NarrowestStrip, 1, QThreadPool::globalInstance()->maxThreadCount());
        for (int strip = 0; strip < count; ++strip) {
            const int first = area.left() + area.width() * strip / count, end = area.left() + area.width() * (strip + 1) / count;
            strips_.push_back({&picture, area.topLeft(), QRect(first, area.top(), end - first, area.height()), scene_.ratio});
        }
    }
    if (scene_.lines.empty())
        fills_ = Fills::No;
}

void LineCanvas::Drawing::callHelpers()
{
    const size_t items = std::max(scene_.lines.size(), strips_.size());
    const size_t threads = std::min(items, size_t(std::max(QThreadPool::globalInstance()->maxThreadCount(), 1)));
    for (size_t helper = 1; helper < threads; ++helper)
        QThreadPool::globalInstance()->start([drawing = shared_from_this()] { drawing->work(); });
}

void LineCanvas::Drawing::finish()
{
    work();
    while (!done())
        std::this_thread::yield();
}

void LineCanvas::Drawing::work()
{
    const size_t lines = scene_.lines.size();
    for (size_t line; (line = nextLine_.fetch_add(1, std::memory_order_relaxed)) < lines;) {
        scene_.lines[line]->workOutDrawing(scene_.views[line]);
        if (linesDone_.fetch_add(1, std::memory_order_acq_rel) + 1 == lines)
            fills_.store(scene_.onPixels && barsAlone() ? Fills::Yes : Fills::No, std::memory_order_release);
    }
    Fills fills;
    while ((fills = fills_.load(std::memory_order_acquire)) == Fills::Undecided)
        std::this_thread::yield();
    if (fills == Fills::No)
        return;
    for (size_t strip; (strip = nextStrip_.fetch_add(1, std::memory_order_relaxed)) < strips_.size();) {
        fillStrip(strips_[strip], scene_.lines, scene_.colours);
        stripsDone_.fetch_add(1, std::memory_order_release);
    }
}

// No line in view strokes or marks a point, and no translucent line has bars.
bool LineCanvas::Drawing::barsAlone() const
{
    const int left = scene_.area.left(), right = scene_.area.right() + 1;
    for (size_t line = 0; line < scene_.lines.size(); ++line) {
        const DecimatedGraph* drawn = scene_.lines[line];
        if (drawn->strokesOrMarkersReach(left, right) || (qAlpha(scene_.colours[line]) != 255 && !drawn->bars(left, right).empty()))
            return false;
    }
    return true;
}

bool LineCanvas::Drawing::done() const
{
    const Fills fills = fills_.load(std::memory_order_acquire);
    return fills == Fills::No || (fills == Fills::Yes && stripsDone_.load(std::memory_order_acquire) == strips_.size());
}

LineCanvas::LineCanvas(QCustomPlot* chart)
    : QCPLayerable(chart)
{
    connect(chart, &QCustomPlot::beforeReplot, this, &LineCanvas::startAhead);
    connect(chart, &QCustomPlot::afterReplot, this, &LineCanvas::finishAhead);
}

LineCanvas::~LineCanvas()
{
    finishAhead();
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

LineCanvas::Scene LineCanvas::currentScene(const QRect& area, int ratio, bool onPixels) const
{
    Scene scene{linesInOrder(), {}, {}, area, ratio, onPixels};
    for (const DecimatedGraph* line : scene.lines) {
        scene.views.push_back(line->currentView());
        scene.colours.push_back(line->pen().color().rgba()); // opaque: each premultiplied pixel is the plain colour
    }
    return scene;
}

std::shared_ptr<LineCanvas::Drawing> LineCanvas::start(Scene scene)
{
    auto drawing = std::make_shared<Drawing>(std::move(scene), picture_);
    drawing->callHelpers();
    return drawing;
}

// The chart draws each layer's parts clipped to their rectangle one pixel higher.
void LineCanvas::startAhead()
{
    finishAhead();
    const double ratio = mParentPlot->bufferDevicePixelRatio();
    if (!realVisibility() || ratio != std::round(ratio))
        return;
    Scene scene = currentScene(clipRect().translated(0, -1), int(ratio), true);
    if (scene.area.isEmpty())
        return;
    const bool linear = std::all_of(scene.views.begin(), scene.views.end(), [](const auto& view) { return view.linear(); });
    if (!scene.lines.empty() && linear)
        drawing_ = start(std::move(scene));
}

void LineCanvas::finishAhead()
{
    if (const std::shared_ptr<Drawing> drawing = std::exchange(drawing_, nullptr))
        drawing->finish();
}

void LineCanvas::draw(QCPPainter* painter)
{
    const QRect area = painter->hasClipping() ? painter->clipBoundingRect().toAlignedRect() : clipRect();
    Scene scene = currentScene(area, int(painter->device()->devicePixelRatio()), paintsOnPixels(painter, area));
    std::shared_ptr<Drawing> drawing = std::exchange(drawing_, nullptr);
    if (!drawing || drawing->scene() != scene) {
        if (drawing)
            drawing->finish();
        drawing = start(std::move(scene));
    }
    drawing->finish();
    if (drawing->filled()) {
        painter->drawImage(area.topLeft(), picture_);
        return;
    }
    for (const DecimatedGraph* line : drawing->scene().lines) {
        painter->save();
        line->paint(painter);
        painter->restore();
    }
}

// A raster picture at a whole number of its pixels a pixel of the chart.
bool LineCanvas::paintsOnPixels(QCPPainter* painter, const QRect& area)
{
    const double ratio = painter->device()->devicePixelRatio();
    return painter->paintEngine()->type() == QPaintEngine::Raster && !painter->modes().testFlag(QCPPainter::pmVectorized)
           && ratio == std::round(ratio) && painter->transform().isIdentity() && !area.isEmpty();
}

// Straight into the picture's rows. A line's bars in neighbouring columns overlap where the pen is wider than a
// pixel: in each pixel column the rows its bars cover are gathered into one run while they meet. The lines are
// taken from the topmost down, and a run fills only the rows no line above it has filled, so that each pixel is
// written once, and the rows no line covers are cleared at the end; once every column is filled from top to
// bottom, the lines under them are left out.
void LineCanvas::fillStrip(const Strip& strip, const std::vector<DecimatedGraph*>& lines, const std::vector<quint32>& colours)
{
    const QRect pixels = strip.pixels(strip.columns);
    const int width = pixels.width();
    thread_local std::vector<std::pair<int, int>> runs; // per pixel column: the first and last row gathered
    thread_local FilledRows filled;
    runs.assign(size_t(width), {0, -1});
    filled.reset(width, pixels.height());
    const qsizetype bytesPerLine = strip.picture->bytesPerLine();
    // The strips share the picture's pixels.
    uchar* const topLeft = const_cast<uchar*>(strip.picture->constBits()) + pixels.top() * bytesPerLine + pixels.left() * 4;
    const auto fillRows = [topLeft, bytesPerLine](int x, quint32 pixel) {
        return [column = topLeft + x * 4, bytesPerLine, pixel](int top, int bottom) {
            uchar* row = column + top * bytesPerLine;
            for (int y = top; y <= bottom; ++y, row += bytesPerLine)
                *reinterpret_cast<quint32*>(row) = pixel;
        };
    };
    const auto fillRun = [&](int x, quint32 pixel) {
        auto& [top, bottom] = runs[size_t(x)];
        if (top <= bottom)
            filled.fill(x, top, bottom, fillRows(x, pixel));
        top = 0;
        bottom = -1;
    };
    const int left = strip.columns.left(), right = strip.columns.right() + 1;
    for (size_t line = lines.size(); line-- > 0 && !filled.allFull();) {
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
    for (int x = 0; x < width; ++x)
        filled.fillTheRest(x, fillRows(x, 0));
}
