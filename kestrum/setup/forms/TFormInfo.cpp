#include "TFormInfo.h"

TFormInfo* FormInfo = nullptr;

TFormInfo::TFormInfo(QWidget* parent)
    : QWidget(parent)
{
}

void TFormInfo::Update() {}
