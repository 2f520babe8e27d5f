#include "TFormView.h"

TFormView* FormView = nullptr;

TFormView::TFormView(QWidget* parent)
    : QWidget(parent)
{
}
