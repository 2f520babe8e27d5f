#include "TFormGraphSetup.h"

TFormGraphSetup* FormGraphSetup = nullptr;

TFormGraphSetup::TFormGraphSetup(QWidget* parent)
    : QDialog(parent)
{
}
