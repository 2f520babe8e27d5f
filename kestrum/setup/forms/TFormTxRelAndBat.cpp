#include "TFormTxRelAndBat.h"

TFormTxRelAndBat* FormTxRelAndBat = nullptr;

TFormTxRelAndBat::TFormTxRelAndBat(QWidget* parent)
    : QWidget(parent)
{
}
