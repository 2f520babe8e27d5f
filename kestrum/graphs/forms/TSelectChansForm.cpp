#include "TSelectChansForm.h"

TSelectChansForm* SelectChansForm = nullptr;

TSelectChansForm::TSelectChansForm(QWidget* parent)
    : QDialog(parent)
{
}
