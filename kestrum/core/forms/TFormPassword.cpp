#include "TFormPassword.h"

TFormPassword* FormPassword = nullptr;

TFormPassword::TFormPassword(QWidget* parent)
    : QDialog(parent)
{
}

bool TFormPassword::AskProtectionPassword() { return false; }
