#include "TFormGraphView.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormGraphView* FormGraphView = nullptr;

TFormGraphView::TFormGraphView(QWidget* parent)
    : QMainWindow(parent)
{
}

void TFormGraphView::OpenAndPlot(const QString&) { reportNotAvailable(langText(651)); }
