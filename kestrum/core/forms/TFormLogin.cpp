#include "TFormLogin.h"

TFormLogin* FormLogin = nullptr;

TFormLogin::TFormLogin(QWidget* parent)
    : QDialog(parent)
{
}
