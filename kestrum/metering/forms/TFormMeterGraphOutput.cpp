// Copy and print: the charts onto the clipboard and onto a page.

#include "TFormMeterGraph.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/graphs/forms/ChartOutput.h"
#include "platform/ui/Dialogs.h"

#include <QMenu>
#include <QPrinter>
#include <QToolButton>
#include <qcustomplot.h>

void TFormMeterGraph::makeCopyMenu()
{
    PopupMenuCopy = new QMenu(this);
    PopupMenuCopy->setObjectName("PopupMenuCopy");
    Event1 = PopupMenuCopy->addAction(langText(373), this, &TFormMeterGraph::Event1Click);
    Event1->setObjectName("Event1");
    Main1 = PopupMenuCopy->addAction(langText(570), this, &TFormMeterGraph::Main1Click);
    Main1->setObjectName("Main1");
}

// With both charts shown the menu asks which one; otherwise the one shown goes at once.
void TFormMeterGraph::SpeedButtonCopyClick()
{
    GraphNotes->Abandon();
    if (Chart1->isVisible() && ChartEvent->isVisible())
        PopupMenuCopy->popup(SpeedButtonCopy->mapToGlobal(QPoint(0, SpeedButtonCopy->height())));
    else
        copyChartToClipboard(ChartEvent->isVisible() ? ChartEvent : Chart1);
}

void TFormMeterGraph::Event1Click()
{
    copyChartToClipboard(ChartEvent);
}

void TFormMeterGraph::Main1Click()
{
    copyChartToClipboard(Chart1);
}

// Both charts, shown or not, share the page by their heights, the event chart on top.
void TFormMeterGraph::SpeedButtonPrintGraphClick()
{
    GraphNotes->Abandon();
    const std::unique_ptr<QPrinter> printer = platform::ui::choosePrinter(this, QStringLiteral("Kestrum Graph"));
    if (!printer)
        return;
    if (!printChartsStacked(*printer, {ChartEvent, Chart1}))
        ShowMessageBox(QStringLiteral("The graph could not be printed."), MsgBoxStyle::MB_ICONERROR);
}
