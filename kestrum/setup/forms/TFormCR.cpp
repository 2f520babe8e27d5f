#include "TFormCR.h"

TFormCR* FormCR = nullptr;

TFormCR::TFormCR(QWidget* parent)
    : QWidget(parent)
{
}
