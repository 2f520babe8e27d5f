#include "TFormMlSettings.h"

TFormMlSettings* FormMlSettings = nullptr;

TFormMlSettings::TFormMlSettings(QWidget* parent)
    : QDialog(parent)
{
}
