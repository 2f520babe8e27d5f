/*
 * The printer installs two engines of its own. The print engine answers the printer's questions
 * about page, resolution and metrics. The paint engine, through which a QPainter on this printer
 * draws, appends each text, stroke, fill and line to the printer's public vectors, mapped into
 * page pixels by the painter's combined transform. Both engines hold the printer by reference and
 * read the painter's current pen, brush, clip and transform at every call instead of tracking
 * state changes. A new page adds no marker, so the marks of every page land in the same vectors.
 */
#pragma once
// A printer with an A4 page at a printer's resolution that records what is painted on it, in the page's pixels:
// each text with the rectangle it covers and the clip it was drawn in, each stroke and fill with its colour
// and its width (a stroke's pen, a fill's narrower side), and each straight line with its colour and its ends. Printing code sees a printer like any other: it may
// ask for the page and set the resolution.

#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QTextItem>
#include <climits>
#include <cmath>
#include <vector>

namespace testing_env {

class RecordedPrinter : public QPrinter {
public:
    struct Text {
        QString text;
        QRectF rect;
        QRectF clip;
        // True when the text lies inside its clip widened by one pixel on each side, so text cut
        // off by its clip counts as not whole.
        bool whole() const { return clip.adjusted(-1, -1, 1, 1).contains(rect); }
    };
    struct Mark {
        QColor colour;
        double width = 0;
    };
    struct Line {
        QColor colour;
        QLineF ends;
    };

    // Both engines are members, built before the body runs; setEngines then makes this printer
    // print and paint through them.
    explicit RecordedPrinter(int dotsPerInch) : printEngine_(*this, dotsPerInch), paintEngine_(*this)
    {
        setEngines(&printEngine_, &paintEngine_);
    }

    QSize pageSize() const { return printEngine_.pageSize(); }

    std::vector<Text> texts;
    std::vector<Mark> strokes;
    std::vector<Mark> fills;
    std::vector<Line> lines;

private:
    class PrintEngine : public QPrintEngine {
    public:
        PrintEngine(RecordedPrinter& printer, int dpi) : printer_(printer), dpi_(dpi) {}
        // A4's 210 x 297 mm at the current resolution, rounded: at 300 dpi this gives 2480 x 3508
        // px.
        QSize pageSize() const { return {int(std::lround(210 / 25.4 * dpi_)), int(std::lround(297 / 25.4 * dpi_))}; }
        void setProperty(PrintEnginePropertyKey key, const QVariant& value) override
        {
            // Only the resolution is kept, so a resolution set by the printing code changes the
            // page size and every metric below; other properties that are set are dropped.
            if (key == PPK_Resolution)
                dpi_ = value.toInt();
        }
        QVariant property(PrintEnginePropertyKey key) const override
        {
            switch (key) {
            case PPK_Resolution: return dpi_;
            case PPK_QPageLayout:
                return QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            case PPK_FullPage: return true;
            default: return {};
            }
        }
        // Nothing marks the page break, so marks drawn on later pages join the same vectors as
        // earlier ones.
        bool newPage() override { return true; }
        bool abort() override { return true; }
        QPrinter::PrinterState printerState() const override { return QPrinter::Idle; }
        int metric(QPaintDevice::PaintDeviceMetric metric) const override
        {
            switch (metric) {
            case QPaintDevice::PdmWidth: return pageSize().width();
            case QPaintDevice::PdmHeight: return pageSize().height();
            case QPaintDevice::PdmWidthMM: return 210;
            case QPaintDevice::PdmHeightMM: return 297;
            case QPaintDevice::PdmDpiX: case QPaintDevice::PdmDpiY:
            case QPaintDevice::PdmPhysicalDpiX: case QPaintDevice::PdmPhysicalDpiY: return dpi_;
            case QPaintDevice::PdmDepth: return 32;
            case QPaintDevice::PdmNumColors: return INT_MAX;
            case QPaintDevice::PdmDevicePixelRatio: return 1;
            case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
            }
        }

    private:
        RecordedPrinter& printer_;
        int dpi_;
    };

    class PaintEngine : public QPaintEngine {
    public:
        // It claims every feature, so QPainter passes drawings in the painter's own coordinates;
        // each method maps them to the page with combinedTransform.
        explicit PaintEngine(RecordedPrinter& printer) : QPaintEngine(AllFeatures), printer_(printer) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return User; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            // The text's box built from its baseline point: ascent above, descent below, its
            // advance wide. Text at (100, 50) with ascent 12, descent 4 and width 60 covers (100,
            // 38, 60, 16) before mapping.
            const QRectF covered(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            const QRectF page(QPointF(0, 0), printer_.pageSize());
            const QTransform toPage = painter()->combinedTransform();
            // The clip bounding rect is in the painter's coordinates, so it is mapped to the page
            // and cut to it; without clipping the whole page is the clip.
            const QRectF clip = painter()->hasClipping() ? toPage.mapRect(painter()->clipBoundingRect()) & page : page;
            printer_.texts.push_back({item.text(), toPage.mapRect(covered), clip});
        }
        void drawLines(const QLineF* lines, int count) override
        {
            // A call to draw lines also records one stroke for the pen, in addition to each line.
            stroke();
            if (painter()->pen().style() == Qt::NoPen)
                return;
            const QTransform toPage = painter()->combinedTransform();
            for (int i = 0; i < count; ++i)
                printer_.lines.push_back({painter()->pen().color(), toPage.map(lines[i])});
        }
        // A polygon records only its stroke, never a fill.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { stroke(); }
        void drawPath(const QPainterPath& path) override
        {
            stroke();
            // A path's fill is measured on its bounding rect, not on its shape.
            fill(path.boundingRect());
        }
        void drawRects(const QRectF* rects, int count) override
        {
            stroke();
            for (int i = 0; i < count; ++i)
                fill(rects[i]);
        }

    private:
        void stroke()
        {
            const QPen pen = painter()->pen();
            if (pen.style() == Qt::NoPen)
                return;
            // A pen narrower than 1 counts as 1. A non-cosmetic pen scales with the square root of
            // the transform's determinant, the mean scale of its axes: a 2 px pen under a 3x scale
            // records 6.
            const double width = std::max(pen.widthF(), 1.0);
            const double scale = std::sqrt(std::abs(painter()->combinedTransform().determinant()));
            printer_.strokes.push_back({pen.color(), pen.isCosmetic() ? width : width * scale});
        }
        void fill(const QRectF& shape)
        {
            const QBrush brush = painter()->brush();
            // A rect with zero width and zero height records nothing. A fill's width is its
            // narrower side on the page: a 100 x 2 rect under a 3x scale records 6.
            if (brush.style() == Qt::NoBrush || shape.isNull())
                return;
            const QRectF onPage = painter()->combinedTransform().mapRect(shape);
            printer_.fills.push_back({brush.color(), std::min(onPage.width(), onPage.height())});
        }
        RecordedPrinter& printer_;
    };

    PrintEngine printEngine_;
    PaintEngine paintEngine_;
};

} // namespace testing_env
