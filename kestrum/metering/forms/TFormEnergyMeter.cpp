#include "TFormEnergyMeter.h"

TFormEnergyMeter* FormEnergyMeter = nullptr;

TFormEnergyMeter::TFormEnergyMeter(QWidget* parent)
    : QWidget(parent)
{
}
