#include "ProgramMarlotHost.h"

#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/forms/TFormComms.h"

void ProgramMarlotHost::bufferCommand(int length, char letter, const uint8_t* data)
{
    if (FormComms)
        FormComms->BufferCommand(length, letter, data);
}

void ProgramMarlotHost::flushCommands()
{
    if (FormComms)
        FormComms->FlushCommands();
}

void ProgramMarlotHost::showPanel(int panel, const QString& text)
{
    if (FormMain)
        FormMain->MainStatusBar->setPanelText(panel, text);
}

// Nothing holds the refresh back yet: the download window and the re-read after logging starts, which do,
// come with the download and the logging commands.
bool ProgramMarlotHost::refreshHeldBack() const { return false; }

int ProgramMarlotHost::showPausingTimers(const QString& text, int flags)
{
    return MsgBox ? MsgBox->ShowPausingTimers(text, flags) : MsgBoxStyle::IDOK;
}
