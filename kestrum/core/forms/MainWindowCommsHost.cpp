#include "MainWindowCommsHost.h"

#include "StatusPanels.h"
#include "TFormMain.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int TextBatteryLow = 122;
}

void MainWindowCommsHost::showPanel(int panel, const QString& text) { FormMain->MainStatusBar->setPanelText(panel, text); }

void MainWindowCommsHost::setCommsCursor(bool busy)
{
    // A note being placed on the online graph keeps the cursor it shows.
    if (busy && FormMeterGraph && FormMeterGraph->GraphNotes->NoteMode != 0)
        return;
    if (busy == busyCursor_)
        return;
    busyCursor_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString MainWindowCommsHost::telephoneNumber() const { return FormMain->EditTelephone->text(); }

void MainWindowCommsHost::askForTelephoneNumber()
{
    FormMain->EnableContactMenus();
    FormMain->RestoreIdleStatusBar(); // nothing was dialled
    FormMain->ShowPanel(FormMain->PanelConnectMethod);
    FormMain->EditTelephone->setFocus();
}

void MainWindowCommsHost::setConnectingCaption(const QString& text) { FormMain->PanelConnecting->setText(text); }

void MainWindowCommsHost::enableDisconnect(bool enabled)
{
    FormMain->ButtonDisconnect->setEnabled(enabled);
    FormMain->Disconnect1->setEnabled(enabled);
}

void MainWindowCommsHost::setCheckNetwork(bool checked) { FormMain->CheckNetwork->setChecked(checked); }

void MainWindowCommsHost::startContact(bool modemConnected) { Core->StartContact(modemConnected); }

void MainWindowCommsHost::beginContact() { Core->BeginModemContact(); }

void MainWindowCommsHost::resetToIdle() { FormMain->ResetToIdle(); }

bool MainWindowCommsHost::automated() const { return FormMain->RadioAutomated->isChecked(); }

bool MainWindowCommsHost::quitPending() const { return FormMain->QuitPending; }

void MainWindowCommsHost::closeMainWindow() { FormMain->close(); }

bool MainWindowCommsHost::meteringActive() const { return FormMetering->Metering || FormMeterGraph->Metering; }

int MainWindowCommsHost::meterTimerMs() const { return FormMain->MeterTimer->interval(); }

void MainWindowCommsHost::exchangeSucceeded()
{
    FormInfo->Update();
    if (Core->SettingsSent)
        Core->ReportAdjustedSettings();
    if (Core->ConnectionMode != 2)
        FirstExchangeSucceeded();
}

// The first good exchange of a contact makes it a connection: the windows of a connected logger are set up,
// its tables made, and its configuration taken from its cache or read.
void MainWindowCommsHost::FirstExchangeSucceeded()
{
    FormMain->EnterConnectedState();
    if (FormMain->EnergyMode) {
        FirstEnergyExchangeSucceeded();
        return;
    }
    FormMain->ShowStatusWindow();
    MarlotModel->AllocTables();
    if (!FormMain->EnergyMode)
        FormMetering->CreateMeters();
    MarlotModel->CheckCfgCache();
    if (MarlotModel->CheckBatVolts && MarlotModel->BatVolts < MarlotModel->BatWarningLevel)
        MsgBox->Show(Langs->GetText(TextBatteryLow), MsgBoxStyle::MB_ICONINFORMATION);
}

// An energy logger has no channel tables or configuration cache: its meters are asked for instead, and the
// status window shows once there are meters to show.
void MainWindowCommsHost::FirstEnergyExchangeSucceeded()
{
    EnergyLogger->OnConnected();
    if (EnergyLogger->MeterCount > 0)
        FormMain->ShowStatusWindow();
}

// A logger without hardware alarms keeps its software alarm levels in the program's own file; a download
// under way is cancelled.
void MainWindowCommsHost::prepareDisconnect()
{
    if (!MarlotModel->AlarmsAvailable && MarlotModel->AlarmType > 0)
        MarlotModel->SaveDasFile();
    if (FormDownload->isVisible())
        FormDownload->ButtonCancelClick();
}

// A download the failed exchange broke off leaves no half-written file: an earlier file of its name stays.
void MainWindowCommsHost::closeDownloadWindow()
{
    if (FormDownload->isVisible())
        FormDownload->ButtonCancelClick();
}

void MainWindowCommsHost::autoStepSucceeded() { FormAuto->StepSucceeded(); }

void MainWindowCommsHost::autoStepFailed() { FormAuto->StepFailed(); }

void MainWindowCommsHost::autoRunStep() { FormAuto->RunStep(); }

void MainWindowCommsHost::autoTell(const QString& text) { FormAuto->Tell(text, true); }
