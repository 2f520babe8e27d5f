/*
 * Answers the message boxes' questions about the program from the global windows, the core and the
 * logger model. Every query is false while its object is missing, and every timer call is skipped.
 */
#include "ProgramMessageBoxContext.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/ui/IntervalTimer.h"

#include <QRadioButton>
#include <QTimer>

// Boxes can come up while the program starts, before the windows and models exist.

bool ProgramMessageBoxContext::automatedSelected() const { return FormMain && FormMain->RadioAutomated->isChecked(); }

// The core's activity state answers both whether a contact runs unattended and whether the system
// asked the program to end.
bool ProgramMessageBoxContext::unattended() const { return Core && Core->Activity.unattended(); }

bool ProgramMessageBoxContext::systemClosing() const { return Core && Core->Activity.systemClosing(); }

void ProgramMessageBoxContext::tellUnattended(const QString& text)
{
    // Without the automated window the text goes to the Qt warning log instead.
    if (FormAuto)
        FormAuto->Tell(text);
    else
        qWarning("%s", qPrintable(text));
}

// The logger counts as connected only while the core's connection mode is 2.
bool ProgramMessageBoxContext::loggerConnected() const { return Core && Core->ConnectionMode == 2; }

bool ProgramMessageBoxContext::meteringActive() const
{
    // Either metering window that meters counts.
    return (FormMetering && FormMetering->Metering) || (FormMeterGraph && FormMeterGraph->Metering);
}

void ProgramMessageBoxContext::stopRefreshTimer()
{
    // The stop and start calls pair up, so the refresh timer resumes after a box that paused it.
    if (MarlotModel)
        MarlotModel->RefreshTimer->stop();
}

void ProgramMessageBoxContext::startRefreshTimer()
{
    if (MarlotModel)
        MarlotModel->RefreshTimer->start();
}

void ProgramMessageBoxContext::stopMeterTimer()
{
    if (FormMain)
        FormMain->MeterTimer->setEnabled(false);
}

void ProgramMessageBoxContext::startMeterTimer()
{
    if (FormMain)
        FormMain->MeterTimer->setEnabled(true);
}
