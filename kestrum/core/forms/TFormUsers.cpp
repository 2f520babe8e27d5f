#include "TFormUsers.h"

TFormUsers* FormUsers = nullptr;

TFormUsers::TFormUsers(QWidget* parent)
    : QDialog(parent)
{
}
