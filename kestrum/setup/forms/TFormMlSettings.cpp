#include "TFormMlSettings.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormMlSettings* FormMlSettings = nullptr;

TFormMlSettings::TFormMlSettings(QWidget* parent)
    : QDialog(parent)
{
}

int TFormMlSettings::exec()
{
    reportNotAvailable(langText(488));
    return Rejected;
}
