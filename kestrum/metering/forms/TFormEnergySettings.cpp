#include "TFormEnergySettings.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormEnergySettings* FormEnergySettings = nullptr;

TFormEnergySettings::TFormEnergySettings(QWidget* parent)
    : QDialog(parent)
{
}

int TFormEnergySettings::exec()
{
    reportNotAvailable(langText(488));
    return Rejected;
}
