/*
 * Implements the energy-logger model's host by forwarding each call to a global window or service
 * pointer. A missing window turns a call into nothing, and a query into false or an empty string.
 * ask returns 0 when there is no message box service.
 */
#include "ProgramEnergyLoggerHost.h"

#include "TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "kestrum/metering/forms/TFormMultChanSelect.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalInFront.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

void ProgramEnergyLoggerHost::bufferCommand(int length, char letter, const uint8_t* data)
{
    if (FormComms)
        FormComms->BufferCommand(length, letter, data);
}

// With no main window, no quit is reported as pending.
bool ProgramEnergyLoggerHost::quitPending() const { return FormMain && FormMain->QuitPending; }

bool ProgramEnergyLoggerHost::meterReadingsMetering() const { return FormEnergyMeter && FormEnergyMeter->Metering; }

void ProgramEnergyLoggerHost::enableMeterTimer()
{
    if (FormMain)
        FormMain->MeterTimer->setEnabled(true);
}

void ProgramEnergyLoggerHost::stopMeterTimer()
{
    if (FormMain)
        FormMain->MeterTimer->setEnabled(false);
}

// The meters are the energy logger's channel details: an automated contact waiting for them goes on.
void ProgramEnergyLoggerHost::metersKnown()
{
    if (FormAuto)
        FormAuto->ChannelDetailsComplete();
}

void ProgramEnergyLoggerHost::meterConfigsComplete()
{
    if (!FormMain)
        return;
    // Once the meter configurations are complete, Save, Save As, the meter button and the log
    // button are enabled.
    FormMain->Save1->setEnabled(true);
    FormMain->SaveAs1->setEnabled(true);
    FormMain->SpButtonMeter->setEnabled(true);
    FormMain->BitBtnLog->setEnabled(true);
}

void ProgramEnergyLoggerHost::refreshMeterSetup()
{
    // The grid is only refilled while the window shows; a hidden window is filled again by Prepare
    // when it next opens.
    if (FormMultSetup && FormMultSetup->isVisible())
        FormMultSetup->FillGrid();
}

void ProgramEnergyLoggerHost::fillMeterValues()
{
    if (FormEnergyMeter)
        FormEnergyMeter->FillValues();
}

void ProgramEnergyLoggerHost::probeNextAddress()
{
    if (FormMultSetup)
        FormMultSetup->ProbeNextAddress();
}

void ProgramEnergyLoggerHost::showMeterSetup()
{
    if (!FormMultSetup)
        return;
    // Prepare runs only when the window is hidden, so an open setup window keeps its state and is
    // just raised.
    if (!FormMultSetup->isVisible())
        FormMultSetup->Prepare();
    platform::ui::bringForward(*FormMultSetup);
}

void ProgramEnergyLoggerHost::showMeterReadings()
{
    if (!FormEnergyMeter)
        return;
    // The readings request and the grid build happen only on opening, so showing a window already
    // open sends no second request.
    if (!FormEnergyMeter->isVisible()) {
        FormEnergyMeter->Metering = true;
        EnergyLogger->RequestReadings();
        FormEnergyMeter->BuildGrid();
    }
    platform::ui::bringForward(*FormEnergyMeter);
}

void ProgramEnergyLoggerHost::enableMeterSearch(bool enabled)
{
    // The two windows are handled independently, so the setup window's search box and the channel
    // selection's OK button follow the flag even when only one of them exists.
    if (FormMultSetup)
        FormMultSetup->GroupBoxSearch->setEnabled(enabled);
    if (FormMultChanSelect)
        FormMultChanSelect->ButtonOK->setEnabled(enabled);
}

void ProgramEnergyLoggerHost::setEnergyMode(bool on)
{
    if (FormMain)
        FormMain->EnergyMode = on;
}

// The reply that asks for it is still being handled: the disconnect comes once it is done.
void ProgramEnergyLoggerHost::disconnect()
{
    if (FormMain)
        QTimer::singleShot(0, FormMain, [] { FormMain->Disconnect1Click(); });
}

void ProgramEnergyLoggerHost::showEnergyCommands()
{
    if (FormMain)
        FormMain->ShowEnergyCommands();
    if (FormMultSetup)
        FormMultSetup->BitBtnMore->setEnabled(true);
}

void ProgramEnergyLoggerHost::enableStart(bool enabled)
{
    if (FormMain)
        FormMain->BitBtnLog->setEnabled(enabled);
}

// The model runs automated only while the main window exists and its Automated choice is checked.
bool ProgramEnergyLoggerHost::automated() const { return FormMain && FormMain->RadioAutomated->isChecked(); }

void ProgramEnergyLoggerHost::automatedStepFailed()
{
    if (FormComms)
        FormComms->autoStepFailed();
}

QString ProgramEnergyLoggerHost::programFolder() const { return Core ? Core->ProgramDir : QString(); }

QString ProgramEnergyLoggerHost::loggerFilesFolder() const { return Core ? Core->MarlotsPath : QString(); }

QString ProgramEnergyLoggerHost::setupFilePath() const
{
    // The setup folder and the setup file name are joined; the result is empty when there is no
    // core.
    return Core ? JoinPath(Core->SetupDir, Core->SetupFileName) : QString();
}

void ProgramEnergyLoggerHost::showWarning(const QString& text)
{
    if (MsgBox)
        MsgBox->Show(text, MsgBoxStyle::MB_ICONWARNING);
}

void ProgramEnergyLoggerHost::showError(const QString& text)
{
    if (MsgBox)
        MsgBox->ShowAlways(text, MsgBoxStyle::MB_ICONERROR);
}

int ProgramEnergyLoggerHost::ask(const QString& text, int flags)
{
    return MsgBox ? MsgBox->ShowAlways(text, flags) : 0;
}

void ProgramEnergyLoggerHost::setDownloadFileTemplate(const QByteArray& items)
{
    // The items replace the download window's file-name template as they are given.
    if (FormDownload)
        FormDownload->DLFileName = items;
}

void ProgramEnergyLoggerHost::writeDownloadHeader(const uint8_t* data, int count, const QList<QByteArray>& records)
{
    if (FormDownload)
        FormDownload->WriteHeader(data, count, records);
}
