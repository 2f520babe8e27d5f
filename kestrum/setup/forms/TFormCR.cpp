#include "TFormCR.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormCR* FormCR = nullptr;

TFormCR::TFormCR(QWidget* parent)
    : QWidget(parent)
{
}

void TFormCR::ButtonChannelsClick() { reportNotAvailable(langText(606)); }
