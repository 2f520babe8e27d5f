#include "TFormInfo.h"

#include "kestrum/core/forms/TFormPassword.h"

TFormInfo* FormInfo = nullptr;

TFormInfo::TFormInfo(QWidget* parent)
    : QWidget(parent)
{
}

void TFormInfo::Update()
{
    if (FormPassword)
        FormPassword->UpdateLockIndicators();
}
