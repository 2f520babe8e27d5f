#include "TFormChannels.h"

TFormChannels* FormChannels = nullptr;

TFormChannels::TFormChannels(QWidget* parent)
    : QWidget(parent)
{
}
