#include "TFormAlarms.h"

TFormAlarms* FormAlarms = nullptr;

TFormAlarms::TFormAlarms(QWidget* parent)
    : QWidget(parent)
{
}
