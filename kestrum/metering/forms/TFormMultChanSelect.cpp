#include "TFormMultChanSelect.h"

TFormMultChanSelect* FormMultChanSelect = nullptr;

TFormMultChanSelect::TFormMultChanSelect(QWidget* parent)
    : QDialog(parent)
{
}
