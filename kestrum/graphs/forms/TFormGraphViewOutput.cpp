// The charts' file menus: copy to the clipboard, save as a bitmap; and printing every shown chart on one page.

#include "TFormGraphView.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/Dialogs.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QSaveFile>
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

void TFormGraphView::makeChartMenu(QCustomPlot* chart)
{
    auto* menu = new QMenu(chart);
    menu->setObjectName("FileMenu");
    connect(menu->addAction(langText(912)), &QAction::triggered, this, [this, chart] { CopyChart(chart); });
    connect(menu->addAction(QStringLiteral("&Save as Bitmap...")), &QAction::triggered, this,
            [this, chart] { SaveChart(chart); });
    connect(menu->addAction(langText(568)), &QAction::triggered, this, &TFormGraphView::EditChannels);
    connect(menu->addAction(langText(567)), &QAction::triggered, this, &TFormGraphView::EditAppearance);
}

// The chart as a picture and as a vector drawing, for programs that take either.
void TFormGraphView::CopyChart(QCustomPlot* chart)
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

void TFormGraphView::SaveChart(QCustomPlot* chart)
{
    platform::ui::DialogRequest request;
    request.kind = platform::ui::DialogRequest::SaveFile;
    request.title = QStringLiteral("Save Graph As Bitmap");
    request.filter = QStringLiteral("Bitmap Files (*.bmp *.BMP)");
    request.defaultSuffix = QStringLiteral("bmp");
    request.confirmOverwrite = true;
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    if (!answer.accepted || answer.path.isEmpty())
        return;
    QSaveFile file(answer.path);
    const QImage image = chart->toPixmap(chart->width(), chart->height()).toImage();
    if (!file.open(QIODevice::WriteOnly) || !QImageWriter(&file, "BMP").write(image) || !file.commit())
        ErrorBox(QStringLiteral("The graph could not be saved as %1.").arg(answer.path), MsgBoxStyle::MB_ICONERROR);
}

// Every shown chart, top to bottom as on screen (event chart, wind rose, main chart), shares one page by its
// height on screen.
void TFormGraphView::PrintCharts()
{
    const std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum Graph"));
    if (!printer)
        return;
    std::vector<QCustomPlot*> charts;
    int total = 0;
    for (QCustomPlot* chart : {ChartEvent, ChartWindRose, Chart1}) {
        if (chart->isVisible()) {
            charts.push_back(chart);
            total += chart->height();
        }
    }
    if (charts.empty() || total <= 0)
        return;
    QCPPainter painter;
    if (!painter.begin(printer.get())) {
        ErrorBox(QStringLiteral("The graph could not be printed."), MsgBoxStyle::MB_ICONERROR);
        return;
    }
    const QRect page = printer->pageLayout().paintRectPixels(printer->resolution());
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
}
