#include "TFormMlSettings.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

#include <QPushButton>

TFormMlSettings* FormMlSettings = nullptr;

TFormMlSettings::TFormMlSettings(QWidget* parent)
    : QDialog(parent)
    , ButtonOK(new QPushButton(langText(954), this))
{
}

int TFormMlSettings::exec()
{
    reportNotAvailable(langText(488));
    return Rejected;
}
