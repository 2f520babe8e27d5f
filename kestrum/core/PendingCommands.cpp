#include "PendingCommands.h"

#include "kestrum/core/services/TMsgBox.h"

namespace {

// The caption as a sentence would name it: without accelerator marks and trailing dots.
QString plainCaption(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(u'&');
    caption.replace(u'\x01', u'&');
    while (caption.endsWith(u'.'))
        caption.chop(1);
    return caption;
}

} // namespace

void reportNotAvailable(const QString& caption)
{
    MsgBox->Show(QStringLiteral("\"%1\" is not available in this version yet.").arg(plainCaption(caption)),
                 MsgBoxStyle::MB_ICONINFORMATION);
}
