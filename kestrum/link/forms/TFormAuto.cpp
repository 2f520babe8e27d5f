#include "TFormAuto.h"

TFormAuto* FormAuto = nullptr;

TFormAuto::TFormAuto(QWidget* parent)
    : QWidget(parent)
{
}

void TFormAuto::LogSecondInstance() {}
