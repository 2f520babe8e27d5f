#include "TFormShowReadings.h"

TFormShowReadings* FormShowReadings = nullptr;

TFormShowReadings::TFormShowReadings(QWidget* parent)
    : QWidget(parent)
{
}
