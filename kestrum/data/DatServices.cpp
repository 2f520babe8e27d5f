#include "kestrum/data/DatServices.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"

QString datText(int id) { return Langs ? Langs->GetText(id) : QString(); }

void showDatErrorBox(const QString& text, const QString& caption)
{
    if (MsgBox)
        MsgBox->ShowAlways(text, caption, MsgBoxStyle::MB_ICONERROR);
}
