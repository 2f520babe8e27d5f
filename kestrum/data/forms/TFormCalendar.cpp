#include "TFormCalendar.h"

TFormCalendar* FormCalendar = nullptr;

TFormCalendar::TFormCalendar(QWidget* parent)
    : QDialog(parent)
{
}
