#include "TFormChannels.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormChannels* FormChannels = nullptr;

TFormChannels::TFormChannels(QWidget* parent)
    : QWidget(parent)
{
}

void TFormChannels::FillGrid() { reportNotAvailable(langText(605)); }
