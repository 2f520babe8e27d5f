#include "TFormDeleteRange.h"

TFormDeleteRange* FormDeleteRange = nullptr;

TFormDeleteRange::TFormDeleteRange(QWidget* parent)
    : QDialog(parent)
{
}
