// The charts' file menus: copy to the clipboard, save as a bitmap; and printing every shown chart on one page.

#include "TFormGraphView.h"

#include "ChartOutput.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/SaveFile.h"

#include <QBuffer>
#include <QMenu>
#include <QPrinter>
#include <QSaveFile>
#include <qcustomplot.h>


// Parenting the menu to the chart ties its lifetime to that chart. Copy and Save capture the chart
// pointer, so each acts on the chart whose menu was used, while Edit Channels and Edit Appearance
// act on the whole form.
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

void TFormGraphView::CopyChart(QCustomPlot* chart)
{
    copyChartToClipboard(chart);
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
    // A cancelled dialog or an empty path returns before anything is encoded or written.
    if (!answer.accepted || answer.path.isEmpty())
        return;
    // The image is encoded into memory first, and saveWhole is reached only when encoding
    // succeeded, so a failed encoding never writes to the file.
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    QSaveFile file(answer.path);
    // The pixmap is rendered at the chart's current on-screen width and height, so the bitmap has
    // the size of the chart as shown.
    const bool encoded = chart->toPixmap(chart->width(), chart->height()).toImage().save(&buffer, "BMP");
    if (!encoded || !platform::saveWhole(file, bitmap)) {
        // The file's error text is added only when encoding succeeded. If encoding failed, the
        // file was never written and its error string would say nothing about the cause.
        const QString reason = encoded ? QLatin1Char(' ') + file.errorString() : QString();
        ErrorBox(QStringLiteral("The graph could not be saved as %1.").arg(answer.path) + reason, MsgBoxStyle::MB_ICONERROR);
    }
}

// Every shown chart, top to bottom as on screen (event chart, wind rose, main chart), shares one page by its
// height on screen.
void TFormGraphView::PrintCharts()
{
    const std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum Graph"));
    // A null printer means the user chose none, and nothing is printed.
    if (!printer)
        return;
    if (!printChartsStacked(*printer, PrintedCharts()))
        ErrorBox(QStringLiteral("The graph could not be printed."), MsgBoxStyle::MB_ICONERROR);
}

std::vector<QCustomPlot*> TFormGraphView::PrintedCharts() const
{
    // The order of this list is the order on the page. Hidden charts are skipped, so the list can
    // have fewer than three entries or none at all.
    std::vector<QCustomPlot*> charts;
    for (QCustomPlot* chart : {ChartEvent, ChartWindRose, Chart1})
        if (chart->isVisible())
            charts.push_back(chart);
    return charts;
}
