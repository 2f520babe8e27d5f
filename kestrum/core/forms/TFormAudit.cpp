#include "TFormAudit.h"

TFormAudit* FormAudit = nullptr;

TFormAudit::TFormAudit(QWidget* parent)
    : QWidget(parent)
{
}
