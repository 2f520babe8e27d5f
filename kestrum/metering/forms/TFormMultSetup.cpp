#include "TFormMultSetup.h"

TFormMultSetup* FormMultSetup = nullptr;

TFormMultSetup::TFormMultSetup(QWidget* parent)
    : QWidget(parent)
{
}
