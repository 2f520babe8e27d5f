#include "TFormEnterNote.h"

TFormEnterNote* FormEnterNote = nullptr;

TFormEnterNote::TFormEnterNote(QWidget* parent)
    : QDialog(parent)
{
}
