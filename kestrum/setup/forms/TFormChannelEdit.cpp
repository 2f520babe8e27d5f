#include "TFormChannelEdit.h"

TFormChannelEdit* FormChannelEdit = nullptr;

TFormChannelEdit::TFormChannelEdit(QWidget* parent)
    : QDialog(parent)
{
}
