#include "TFormPhoneList.h"

#include "kestrum/core/PendingCommands.h"
#include "kestrum/core/services/TLangs.h"

TFormPhoneList* FormPhoneList = nullptr;

TFormPhoneList::TFormPhoneList(QWidget* parent)
    : QWidget(parent)
{
}

void TFormPhoneList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TFormPhoneList::FormShow() { reportNotAvailable(langText(633)); }
