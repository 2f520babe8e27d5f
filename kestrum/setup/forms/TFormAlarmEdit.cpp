#include "TFormAlarmEdit.h"

TFormAlarmEdit* FormAlarmEdit = nullptr;

TFormAlarmEdit::TFormAlarmEdit(QWidget* parent)
    : QDialog(parent)
{
}
