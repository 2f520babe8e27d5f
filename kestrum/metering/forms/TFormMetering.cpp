#include "TFormMetering.h"

TFormMetering* FormMetering = nullptr;

TFormMetering::TFormMetering(QWidget* parent)
    : QWidget(parent)
{
    ReadMeterWindowSettings();
}

TFormMetering::~TFormMetering() { WriteMeterWindowSettings(); }

void TFormMetering::OpenAlarmSound() {}

void TFormMetering::CloseAlarmSound() {}
