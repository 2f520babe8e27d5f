#include "TFormEUHelper.h"

TFormEUHelper* FormEUHelper = nullptr;

TFormEUHelper::TFormEUHelper(QWidget* parent)
    : QDialog(parent)
{
}
