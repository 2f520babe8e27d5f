// The core's operations that move the program between its connection modes: starting a contact, working on
// a logger type or setup file without a logger, and starting a download.

#include "TCore.h"

#include "kestrum/metering/TEnergyLogger.h"

#include "LoggerTypeFiles.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/CommsLog.h"
#include "kestrum/link/SetupFile.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/Cp1252.h"
#include "platform/ui/ModalInFront.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int TextFailedToLoadType = 125;
constexpr int TextSetupTypeMissing = 127;
constexpr int TextBaudPleaseWait = 252;
constexpr int TextNoRuns = 272;
constexpr int TextNotConnected = 274;
constexpr int TextContactingAt = 282;
constexpr int TextConnecting = 911;

} // namespace

void TCore::StartContact(bool modemConnected)
{
    Activity.contactBeingMade();
    FormMain->SetCaption();
    FormMain->MainStatusBar->setPanelText(0, langText(TextConnecting));
    FormMain->DisableContactMenus();
    FormMain->ButtonDisconnect->setEnabled(true);
    FormMain->Disconnect1->setEnabled(true);
    FormComms->Link.DisconnectRequested = false;
    QApplication::processEvents();

    // Reset first, so that what goes wrong from here on reaches the automated contact's first line.
    const bool automated = FormMain->RadioAutomated->isChecked();
    if (automated && !Activity.unattended())
        Activity.contactStarts(UnderWay::Contact::Automated);
    FormAuto->Reset(automated);
    unattendedContactStarted_ = automated;
    bool portOpen = true; // a modem call brings its port with it
    if (!modemConnected) {
        const int baudRate = FormComms->Link.Settings.BaudRate;
        FormMain->PanelConnecting->setText(langText(TextContactingAt) + QString::number(baudRate) + langText(TextBaudPleaseWait));
        FormComms->Link.LinkRate = static_cast<uint32_t>(baudRate);
        portOpen = FormComms->OpenPort(); // reports its own failure
    }
    // A trace log the disk refuses costs only the trace: the contact goes on without it.
    QString logFailure;
    if (!CommsLog::Start(platform::now(), &logFailure))
        MsgBox->Show(QStringLiteral("Cannot create file \"") + QDir::toNativeSeparators(CommsLog::Path())
                         + QStringLiteral("\". ") + logFailure,
                     MsgBoxStyle::MB_ICONWARNING);
    if (portOpen) {
        MarlotModel->RequestStatus();
    } else {
        CommsLog::Append(FormComms->Link.PortFailure());
        if (automated)
            FormAuto->StepFailed();
    }
    if (automated) {
        FormAuto->RunStep();
        FormAuto->ShowModally();
    } else if (!portOpen) {
        FormComms->HangUp();
    }
}

// The first logger type file that bears the name (letter case counts) is loaded with its offline values and
// opened under the open setup's name.
void TCore::OpenLoggerTypeOffline(const QString& typeName)
{
    MarlotModel->ResetModel();
    const QString fileName = findLoggerTypeFile(MarlotsPath, typeName);
    if (!fileName.isEmpty()) {
        const QByteArray serial = platform::toCp1252(fileName.section(u'.', 0, 0));
        qstrncpy(MarlotModel->SerialNo, serial.constData(), sizeof MarlotModel->SerialNo);
        FormMain->SetCaption(SetupFileName);
        FormMain->ShowPanel(FormMain->ConnectedPanel);
        FormMain->PanelBlanking->show();
        QApplication::processEvents();
        if (MarlotModel->LoadCfgCache(2)) {
            FormMain->EnterOfflineState();
            return;
        }
    }
    MsgBox->Show(langText(TextFailedToLoadType) + QStringLiteral(" (") + typeName + QStringLiteral(")."),
                 MsgBoxStyle::MB_ICONERROR);
    FormMain->ResetToIdle();
}

bool TCore::TypeNameExists(const QString& typeName) const
{
    return !findLoggerTypeFile(MarlotsPath, typeName).isEmpty();
}

void TCore::OpenSetupFile()
{
    if (ConnectionMode == 0) {
        FormMain->RadioOffline->setChecked(true);
        const std::optional<QString> typeName = ReadSetupTypeName();
        if (!typeName)
            return;
        if (!TypeNameExists(*typeName)) {
            MsgBox->Show(langText(TextSetupTypeMissing), MsgBoxStyle::MB_ICONERROR);
            return;
        }
        OpenLoggerTypeOffline(*typeName);
        if (ConnectionMode != 1)
            return; // the type did not load: there is nothing to apply the setup to
    }
    const bool sent = FormMain->EnergyMode
                          ? FormComms->LoggerMayChange(LoggerChange::Readings) && EnergyLogger->SendSetupFile()
                          : SendSetupFile();
    if (!sent)
        return;
    FormMain->SetCaption(SetupFileName);
    FormMain->Close1->setEnabled(true);
}

// A setup file begins with the name of its logger type and a NUL.
std::optional<QString> TCore::ReadSetupTypeName() const
{
    QFile file(JoinPath(SetupDir, SetupFileName));
    if (!file.open(QIODevice::ReadOnly)) {
        MsgBox->ShowAlways(QStringLiteral("Cannot open file \"") + file.fileName() + QStringLiteral("\". ")
                               + file.errorString(),
                           MsgBoxStyle::MB_ICONERROR);
        return std::nullopt;
    }
    return setupfile::storedName(file.read(setupfile::NameFieldBytes));
}

QString TCore::TransferUnderWay(LoggerChange change) const
{
    if (FormDownload && FormDownload->DownloadUnderWay())
        return QStringLiteral("A download is under way. The Marlot can be changed once it has ended.");
    if (change != LoggerChange::Readings)
        return {};
    if (FormMeterGraph && FormMeterGraph->Metering)
        return QStringLiteral("The online graph is recording the Marlot's readings. Its channels and ranges can be "
                              "changed once the graph is closed.");
    if (FormMetering && FormMetering->Metering && FormMetering->LogValues)
        return QStringLiteral("The meter window is logging the Marlot's readings. Its channels and ranges can be "
                              "changed once the meter window is closed.");
    return {};
}

bool TCore::StartDownload(bool automatic)
{
    if (ConnectionMode != 2) {
        MsgBox->Show(langText(TextNotConnected), MsgBoxStyle::MB_ICONERROR);
        return false;
    }
    // Another download would take over the window and the file of the one under way: the user is shown that one.
    if (!automatic && FormDownload->DownloadUnderWay()) {
        MsgBox->Show(QStringLiteral("A download is under way. Another can start once it has ended."),
                     MsgBoxStyle::MB_ICONINFORMATION);
        platform::ui::bringForward(*FormDownload);
        return false;
    }
    if (MarlotModel->RunCount > 0) {
        if (FormDownload->isVisible())
            FormDownload->raise();
        if (!FormDownload->Prepare(automatic || FormMain->RadioAutomated->isChecked()))
            return false;
        if (FormMetering->PauseMetering)
            FormMetering->MeteringPaused = true;
        return true;
    }
    if (!automatic)
        MsgBox->Show(langText(TextNoRuns), MsgBoxStyle::MB_ICONINFORMATION);
    return false;
}
