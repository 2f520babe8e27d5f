#include "TFormMetering.h"

TFormMetering* FormMetering = nullptr;

TFormMetering::TFormMetering(QWidget* parent)
    : QWidget(parent)
{
}
