#include "ChartOutput.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QSvgGenerator>
#include <qcustomplot.h>

namespace {

QByteArray svgOf(QCustomPlot* chart)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(chart->size());
    generator.setViewBox(QRect(QPoint(0, 0), chart->size()));
    generator.setTitle(chart->objectName());
    QCPPainter painter(&generator);
    chart->toPainter(&painter, chart->width(), chart->height());
    painter.end();
    return buffer.data();
}

} // namespace

void copyChartToClipboard(QCustomPlot* chart)
{
    auto* data = new QMimeData;
    const QImage image = chart->toPixmap(chart->width(), chart->height()).toImage();
    data->setImageData(image);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    image.save(&pngBuffer, "PNG");
    data->setData(QStringLiteral("image/png"), png);
    data->setData(QStringLiteral("image/svg+xml"), svgOf(chart));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool printChartsStacked(QPrinter& printer, const std::vector<QCustomPlot*>& charts)
{
    int total = 0;
    for (QCustomPlot* chart : charts)
        total += chart->height();
    if (charts.empty() || total <= 0)
        return true;
    // The charts measure their texts in the screen's pixels: on a page of the same pixels they lay out and draw
    // as the window shows them, and the page, drawn in lines and text, loses nothing of the printer's sharpness.
    printer.setResolution(charts.front()->logicalDpiX());
    QCPPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setMode(QCPPainter::pmVectorized);
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int width = page.width() - 1;
    int y = 0;
    for (QCustomPlot* chart : charts) {
        const int height = int(qint64(page.height()) * chart->height() / total);
        painter.save();
        painter.translate(0, y);
        chart->toPainter(&painter, width, height);
        painter.restore();
        y += height;
    }
    painter.end();
    // Drawn at the page's size, each chart is laid out for the page until it is laid out for the screen again.
    for (QCustomPlot* chart : charts)
        chart->replot();
    return true;
}
