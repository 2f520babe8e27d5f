#include "TFormThresholds.h"

TFormThresholds* FormThresholds = nullptr;

TFormThresholds::TFormThresholds(QWidget* parent)
    : QDialog(parent)
{
}
