#include "TFormDATView.h"

TFormDATView* FormDATView = nullptr;

TFormDATView::TFormDATView(QWidget* parent)
    : QWidget(parent)
{
}
