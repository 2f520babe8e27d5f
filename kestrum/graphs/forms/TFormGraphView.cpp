#include "TFormGraphView.h"

TFormGraphView* FormGraphView = nullptr;

TFormGraphView::TFormGraphView(QWidget* parent)
    : QMainWindow(parent)
{
}
