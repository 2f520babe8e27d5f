#include "TRangeEditorForm.h"

TRangeEditorForm* RangeEditorForm = nullptr;

TRangeEditorForm::TRangeEditorForm(QWidget* parent)
    : QDialog(parent)
{
}
