#include "TFormDownload.h"

TFormDownload* FormDownload = nullptr;

TFormDownload::TFormDownload(QWidget* parent)
    : QWidget(parent)
{
}
