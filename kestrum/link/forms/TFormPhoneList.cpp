#include "TFormPhoneList.h"

TFormPhoneList* FormPhoneList = nullptr;

TFormPhoneList::TFormPhoneList(QWidget* parent)
    : QWidget(parent)
{
}
