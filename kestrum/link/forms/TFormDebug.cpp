#include "TFormDebug.h"

TFormDebug* FormDebug = nullptr;

TFormDebug::TFormDebug(QWidget* parent)
    : QWidget(parent)
{
}
