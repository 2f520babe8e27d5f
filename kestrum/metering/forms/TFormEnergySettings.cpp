#include "TFormEnergySettings.h"

TFormEnergySettings* FormEnergySettings = nullptr;

TFormEnergySettings::TFormEnergySettings(QWidget* parent)
    : QDialog(parent)
{
}
