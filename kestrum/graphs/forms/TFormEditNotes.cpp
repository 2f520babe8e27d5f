#include "TFormEditNotes.h"

TFormEditNotes* FormEditNotes = nullptr;

TFormEditNotes::TFormEditNotes(QWidget* parent)
    : QDialog(parent)
{
}
