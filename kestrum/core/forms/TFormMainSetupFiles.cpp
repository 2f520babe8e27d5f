// Setup files from the main window: open, save, save as and close, and the save question before a changed
// setup is left.

#include "TFormMain.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/ui/Dialogs.h"

#include <QAction>

namespace {

constexpr int TextAskSaveChanges = 278;
constexpr int TextSaveSetupTitle = 279;
constexpr int TextSetupFilesFilter = 289;
constexpr int TextUntitled = 416;
constexpr int TextOpenSetupTitle = 789;

QString untitledSetup() { return langText(TextUntitled) + QStringLiteral(".dss"); }

QString setupFilter() { return langText(TextSetupFilesFilter) + QStringLiteral(" (*.dss)"); }

} // namespace

platform::ui::DialogRequest TFormMain::OpenSetupDialog(const QString& folder, const QString& fileName) const
{
    platform::ui::DialogRequest request;
    request.title = langText(TextOpenSetupTitle);
    request.folder = folder;
    request.fileName = fileName;
    request.filter = setupFilter();
    return request;
}

// Refused while a transfer runs before a file is chosen: the open setup keeps its name, so Save writes it and
// not the file that could not be sent.
void TFormMain::Open1Click()
{
    if (!FormComms->LoggerMayChange(LoggerChange::Readings))
        return;
    const QString chosen = platform::ui::getOpenFileName(this, langText(TextOpenSetupTitle), Core->SetupPath,
                                                         setupFilter());
    if (chosen.isEmpty())
        return;
    SplitPath(chosen, &Core->SetupDir, &Core->SetupFileName);
    Core->OpenSetupFile();
}

void TFormMain::SaveAs1Click()
{
    const QString chosen = platform::ui::getSaveFileName(this, langText(TextSaveSetupTitle), Core->SetupDir,
                                                         Core->SetupFileName, setupFilter(), QStringLiteral("dss"));
    if (chosen.isEmpty())
        return;
    SplitPath(chosen, &Core->SetupDir, &Core->SetupFileName);
    SaveSetup();
}

void TFormMain::Save1Click()
{
    if (Core->SetupFileName == untitledSetup())
        SaveAs1Click();
    else
        SaveSetup();
}

void TFormMain::SaveSetup()
{
    if (!(EnergyMode ? EnergyLogger->SaveSetupFile() : Core->SaveSetupFile()))
        return; // the file was not written: the setup stays as it was
    SetCaption(Core->SetupFileName);
    Close1->setEnabled(true);
}

void TFormMain::Close1Click() { CloseSetup(); }

bool TFormMain::AskSaveChanges()
{
    switch (MsgBox->Show(langText(TextAskSaveChanges), MsgBoxStyle::MB_ICONQUESTION | MsgBoxStyle::MB_YESNOCANCEL)) {
    case MsgBoxStyle::IDYES:
        Save1Click();
        return true;
    case MsgBoxStyle::IDNO:
        return true;
    default:
        return false;
    }
}

bool TFormMain::CloseSetup()
{
    if (MarlotModel->SetupModified && !AskSaveChanges())
        return false;
    SetCaption();
    Close1->setEnabled(false);
    Core->SetupFileName = untitledSetup();
    if (Core->ConnectionMode == 1 && !disconnecting_)
        Disconnect1Click();
    return true;
}
