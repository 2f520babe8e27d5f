/*
 * Implements the reply decoders' host by forwarding calls to the global windows, the core and the
 * two logger models. A missing target makes a call do nothing, a query answer false or 0, and
 * showMessage answer IDOK.
 */
#include "ProgramReplyHost.h"

#include "TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalInFront.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

int ProgramReplyHost::connectionMode() const { return Core ? Core->ConnectionMode : 0; }

int ProgramReplyHost::taskWord() const { return FormComms ? FormComms->TaskWord : 0; }

void ProgramReplyHost::setTaskWord(int task)
{
    // The task word is stored as one byte, so only the low 8 bits are kept: 300 becomes 44.
    if (FormComms)
        FormComms->TaskWord = uint8_t(task);
}

void ProgramReplyHost::dispatchTaskStep(const uint8_t* data, int count)
{
    if (MarlotModel)
        MarlotModel->DispatchTaskStep(data, count);
}

void ProgramReplyHost::loadDasFile()
{
    if (MarlotModel)
        MarlotModel->LoadDasFile();
}

void ProgramReplyHost::clearSettingsSent()
{
    // Replies clear the settings-sent flag on the core here.
    if (Core)
        Core->SettingsSent = false;
}

bool ProgramReplyHost::quitPending() const { return FormMain && FormMain->QuitPending; }

void ProgramReplyHost::beep() { QApplication::beep(); }

int ProgramReplyHost::showMessage(const QString& text, int flags)
{
    return MsgBox ? MsgBox->Show(text, flags) : MsgBoxStyle::IDOK;
}

// Tracing is on only while the debug window is visible.
bool ProgramReplyHost::tracing() const { return FormDebug && FormDebug->isVisible(); }

void ProgramReplyHost::traceOfflineCommand(const QString& line)
{
    // Offline commands appear in aqua in the debug window, unlike the logger model's lines.
    if (FormDebug)
        FormDebug->AddLine(line, CommsHost::DebugColour::Aqua);
}

bool ProgramReplyHost::downloadFileOpen() const { return FormDownload && FormDownload->FileOpen; }

bool ProgramReplyHost::awaitingIdent() const { return FormDownload && FormDownload->AwaitingIdent; }

bool ProgramReplyHost::awaitingRunHeader() const { return FormDownload && FormDownload->AwaitingRunHeader; }

void ProgramReplyHost::writeDownloadHeader(const uint8_t* data, int count)
{
    if (FormDownload)
        FormDownload->WriteHeader(data, count);
}

void ProgramReplyHost::startRun(const uint8_t* data, int count)
{
    if (FormDownload)
        FormDownload->StartRun(data, count);
}

void ProgramReplyHost::addRunRow(int run)
{
    if (FormDownload)
        FormDownload->AddRunRow(run);
}

void ProgramReplyHost::writeBlock(const uint8_t* data, int count)
{
    if (FormDownload)
        FormDownload->WriteBlock(data, count);
}

// A window the Meter command chose comes up with the first readings.
void ProgramReplyHost::showMeteringWindows()
{
    for (QWidget* window : std::initializer_list<QWidget*>{FormMetering, FormMeterGraph}) {
        // The metering check comes before isHidden and is false for a missing window, so a null
        // pointer is never dereferenced. Only hidden windows are brought forward, so readings that
        // arrive later do not raise a window already shown.
        const bool metering = window == FormMetering ? meterWindowMetering() : meterGraphMetering();
        if (metering && window->isHidden())
            platform::ui::bringForward(*window);
    }
}

bool ProgramReplyHost::meterWindowMetering() const { return FormMetering && FormMetering->Metering; }

bool ProgramReplyHost::meterGraphMetering() const { return FormMeterGraph && FormMeterGraph->Metering; }

void ProgramReplyHost::updateMeters()
{
    if (FormMetering)
        FormMetering->UpdateMeters();
}

bool ProgramReplyHost::energyMode() const { return FormMain && FormMain->EnergyMode; }

void ProgramReplyHost::energyLoggerIdentified()
{
    // Once an energy logger is identified, its multicube information is loaded.
    if (EnergyLogger)
        EnergyLogger->LoadMulticubeInfo();
}

void ProgramReplyHost::leaveEnergyMode()
{
    // Leaving energy mode only clears the main window's flag.
    if (FormMain)
        FormMain->EnergyMode = false;
}

void ProgramReplyHost::startEnergyDownload(const uint8_t* data, int count)
{
    if (EnergyLogger)
        EnergyLogger->StartDownload(data, count);
}

void ProgramReplyHost::addGraphReadings()
{
    if (FormMeterGraph)
        FormMeterGraph->AddReadings();
}

void ProgramReplyHost::enableMeterTimer()
{
    if (FormMain)
        FormMain->MeterTimer->setEnabled(true);
}

void ProgramReplyHost::enableLoggerSettings()
{
    if (!FormMain)
        return;
    FormMain->SpButtonConfig->setEnabled(true);
    FormMain->MlSettings1->setEnabled(true);
}

void ProgramReplyHost::showTransmitters(int count, const TransmitterStruct* table)
{
    if (!FormTxRelAndBat)
        return;
    // The window is brought forward before the list is filled in.
    platform::ui::bringForward(*FormTxRelAndBat);
    FormTxRelAndBat->ShowTransmitters(count, table);
}

void ProgramReplyHost::updateInfo()
{
    if (FormInfo)
        FormInfo->Update();
}
