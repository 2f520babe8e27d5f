/*
 * Carries out each automated contact step by passing it to the core, the logger model, the main,
 * download, export, comms and debug windows, or the message box, with no state of its own.
 */
#include "MainWindowAutoHost.h"

#include "TFormMain.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"

#include <QCheckBox>

char MainWindowAutoHost::logStatus() const { return MarlotModel->LogStatus; }

int MainWindowAutoHost::runCount() const { return MarlotModel->RunCount; }

std::optional<uint32_t> MainWindowAutoHost::networkAddress() const
{
    // A logger with Network 0 has no address; otherwise the address is read with load().
    if (MarlotModel->Network == 0)
        return std::nullopt;
    return MarlotModel->NetworkAddress.load();
}

// Connected only in ConnectionMode 2, the value the comms host also tests before it treats an
// exchange as a connection's first.
bool MainWindowAutoHost::connected() const { return Core->ConnectionMode == 2; }

bool MainWindowAutoHost::downloadCompleted() const { return FormDownload->Completed; }

bool MainWindowAutoHost::autoRestartChecked() const { return FormMain->CheckBoxAutoRestart->isChecked(); }

bool MainWindowAutoHost::sendTimeChecked() const { return FormMain->CheckBoxSendTime->isChecked(); }

bool MainWindowAutoHost::sendSetupChecked() const { return FormMain->CheckBoxSendSetup->isChecked(); }

bool MainWindowAutoHost::autoExport() const { return FormExport->AutoExport; }

// True only for a contact started from the command line, and it stays true after that contact
// ends.
bool MainWindowAutoHost::startedFromCommandLine() const { return Core->Activity.contactEndsProgram(); }

QString MainWindowAutoHost::setupFolder() const { return Core->SetupPath; }

void MainWindowAutoHost::disconnect() { FormMain->Disconnect1Click(); }

void MainWindowAutoHost::startOrStopLogging() { FormMain->BitBtnLogClick(); }

void MainWindowAutoHost::clearMemory() { FormMain->BitBtnClearClick(); }

// The download window waits, disabled, until the download ends; one that never started leaves it usable.
void MainWindowAutoHost::startDownload()
{
    if (Core->StartDownload(true))
        FormDownload->setEnabled(false);
}

void MainWindowAutoHost::setLoggerClock() { MarlotModel->SetLoggerClock(); }

// The core's setup folder and name are set first because SendSetupFile reads them; they stay set
// afterwards.
bool MainWindowAutoHost::sendSetupFile(const QString& folder, const QString& fileName)
{
    Core->SetupFileName = fileName;
    Core->SetupDir = folder;
    return Core->SendSetupFile();
}

// The export dialog is disabled once the automated export has started.
void MainWindowAutoHost::startExport()
{
    FormExport->StartExport(TFormExport::ExportAutomated);
    FormExport->setEnabled(false);
}

bool MainWindowAutoHost::copyExportedFile(const QString& copyName, QString* failure)
{
    return FormExport->CopyExportedFile(copyName, failure);
}

// Only a visible download window is cancelled.
void MainWindowAutoHost::cancelDownload()
{
    if (FormDownload->isVisible())
        FormDownload->ButtonCancelClick();
}

void MainWindowAutoHost::stopComms() { FormComms->StopComms(); }

void MainWindowAutoHost::contactEnded() { Core->Activity.contactEnds(); }

void MainWindowAutoHost::closeMainWindow() { FormMain->close(); }

void MainWindowAutoHost::showMessage(const QString& text, int flags) { MsgBox->Show(text, flags); }

void MainWindowAutoHost::showMessageAlways(const QString& text, int flags) { MsgBox->ShowAlways(text, flags); }

// Trace lines are dropped when the debug window does not exist or is hidden.
void MainWindowAutoHost::traceToDebug(const QString& text)
{
    if (FormDebug && FormDebug->isVisible())
        FormDebug->AddLine(text, CommsHost::DebugColour::Aqua);
}
