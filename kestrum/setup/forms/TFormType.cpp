#include "TFormType.h"

#include <QLineEdit>

TFormType::TFormType(QWidget* parent)
    : QDialog(parent)
    , EditType(new QLineEdit(this))
{
}
