#include "TFormMemUtils.h"

TFormMemUtils* FormMemUtils = nullptr;

TFormMemUtils::TFormMemUtils(QWidget* parent)
    : QDialog(parent)
{
}
