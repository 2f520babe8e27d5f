#include "TFormPhoneEdit.h"

TFormPhoneEdit* FormPhoneEdit = nullptr;

TFormPhoneEdit::TFormPhoneEdit(QWidget* parent)
    : QDialog(parent)
{
}
