#include "TFormAlarms.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormAlarms* FormAlarms = nullptr;

TFormAlarms::TFormAlarms(QWidget* parent)
    : QWidget(parent)
{
}

void TFormAlarms::FillGrid() { reportNotAvailable(QStringLiteral("&Alarm Programs")); }
