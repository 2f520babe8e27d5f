#include "TFormEditThreshold.h"

TFormEditThreshold* FormEditThreshold = nullptr;

TFormEditThreshold::TFormEditThreshold(QWidget* parent)
    : QDialog(parent)
{
}
