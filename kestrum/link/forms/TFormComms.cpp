#include "TFormComms.h"

TFormComms* FormComms = nullptr;

TFormComms::TFormComms(QWidget* parent)
    : QDialog(parent)
{
}
