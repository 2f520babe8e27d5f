/*
 * Shows the DAT model's error box through the application's message-box service, and does nothing
 * while that service is absent.
 */
#include "kestrum/data/DatServices.h"

#include "kestrum/core/services/TMsgBox.h"

void showDatErrorBox(const QString& text, const QString& caption)
{
    if (MsgBox)
        MsgBox->ShowAlways(text, caption, MsgBoxStyle::MB_ICONERROR);
}
