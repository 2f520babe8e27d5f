#include "TFormExport.h"

TFormExport* FormExport = nullptr;

TFormExport::TFormExport(QWidget* parent)
    : QDialog(parent)
{
}
