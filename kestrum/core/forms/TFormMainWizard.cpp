// The contact wizard: the kind of contact (manual, automated, offline), then how the logger is attached
// (direct or modem, optionally a networked logger), then the contact itself; and the commands of a contact.

#include "StatusPanels.h"
#include "TFormMain.h"

#include "kestrum/core/LoggerTypeFiles.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/ReadingsQuestion.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>

namespace {

constexpr int TextContactWizardStep1 = 257;
constexpr int TextContactWizardStep2 = 258;
constexpr int TextConfirmDisconnect = 259;
constexpr int TextUntitled = 416;
constexpr int TextDialling = 916;


// The serial number in the box, 0 when the text is not a number.
int serialNumberIn(const QComboBox* box) { return box->currentText().toInt(); }

} // namespace

void TFormMain::ContactWizard1Click()
{
    ShowPanel(PanelConnectType);
    SetCaption(langText(TextContactWizardStep1));
    if (RadioManual->isChecked())
        RadioManualClick();
    else if (RadioAutomated->isChecked())
        RadioAutomatedClick();
    else if (RadioOffline->isChecked())
        RadioOfflineClick();
}

void TFormMain::RadioManualClick()
{
    ConnectTypeOptions->setCurrentWidget(PanelManual);
    ButtonNext1->setEnabled(true);
}

// The options come from the automated contact; the setup file's folder, when the box names one, becomes the
// folder of setup files.
void TFormMain::RadioAutomatedClick()
{
    ConnectTypeOptions->setCurrentWidget(PanelAutomated);
    CheckBoxAutoAllRuns->setChecked(FormAuto->AutoAllRuns);
    CheckBoxAutoRestart->setChecked(FormAuto->AutoRestart);
    CheckBoxSendTime->setChecked(FormAuto->SendTime);
    CheckBoxSendSetup->setChecked(FormAuto->SendSetup);
    QString folder;
    SplitPath(EditSetupFile->text(), &folder, &FormAuto->SetupFile);
    if (!folder.isEmpty())
        Core->SetupPath = folder;
    ButtonNext1->setEnabled(true);
}

void TFormMain::RadioOfflineClick()
{
    ConnectTypeOptions->setCurrentWidget(PanelOffline);
    ListBoxMlNames->clear();
    for (const LoggerTypeFile& file : loggerTypeFiles(Core->MarlotsPath)) {
        if (!file.name.isEmpty())
            ListBoxMlNames->addItem(file.name);
    }
    ButtonNext1->setEnabled(ListBoxMlNames->count() > 0);
    if (ListBoxMlNames->count() > 0)
        ListBoxMlNames->setCurrentRow(0);
}

// Clearing and restarting the logger is what makes setting its clock and sending a setup possible.
void TFormMain::CheckBoxAutoRestartClick()
{
    const bool restart = CheckBoxAutoRestart->isChecked();
    if (!restart) {
        CheckBoxSendTime->setChecked(false);
        CheckBoxSendSetup->setChecked(false);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{CheckBoxSendTime, CheckBoxSendSetup, EditSetupFile,
                                                            ButtonAutoBrowse})
        control->setEnabled(restart);
}

void TFormMain::ButtonAutoBrowseClick()
{
    QString folder;
    SplitPath(EditSetupFile->text(), &folder, nullptr);
    if (folder.isEmpty())
        folder = Core->SetupPath;
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, OpenSetupDialog(folder, FormAuto->SetupFile));
    if (!answer.accepted)
        return;
    const QString chosen = answer.path;
    SplitPath(chosen, &Core->SetupPath, &FormAuto->SetupFile);
    EditSetupFile->setText(FormAuto->SetupFile);
}

void TFormMain::ButtonPrev1Click()
{
    SetCaption();
    ResetToIdle();
}

void TFormMain::ButtonNext1Click()
{
    if (RadioOffline->isChecked()) {
        Core->SetupFileName = langText(TextUntitled) + QStringLiteral(".dss");
        const QListWidgetItem* selected = ListBoxMlNames->currentItem();
        Core->OpenLoggerTypeOffline(selected ? selected->text() : QString());
        return;
    }
    SetCaption(langText(TextContactWizardStep2));
    ShowPanel(PanelConnectMethod);
    if (RadioAutomated->isChecked()) {
        FormAuto->AutoAllRuns = CheckBoxAutoAllRuns->isChecked();
        FormAuto->AutoRestart = CheckBoxAutoRestart->isChecked();
        FormAuto->SendTime = CheckBoxSendTime->isChecked();
        FormAuto->SendSetup = CheckBoxSendSetup->isChecked();
    }
}

void TFormMain::ButtonPrev2Click()
{
    SetCaption(langText(TextContactWizardStep1));
    ShowPanel(PanelConnectType);
}

void TFormMain::RadioDirectClick()
{
    EditTelephone->setEnabled(false);
    LabelPhone->setEnabled(false);
}

void TFormMain::RadioModemClick()
{
    EditTelephone->setEnabled(true);
    LabelPhone->setEnabled(true);
}

void TFormMain::CheckNetworkClick()
{
    LabelSerial->setEnabled(CheckNetwork->isChecked());
    ComboSerial->setEnabled(CheckNetwork->isChecked());
}

void TFormMain::ComboSerialChange() { CheckNetwork->setChecked(true); }

void TFormMain::ComboSerialExit()
{
    if (serialNumberIn(ComboSerial) == 0)
        ForgetNetworkSerial();
}

bool TFormMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ComboSerial && event->type() == QEvent::FocusOut)
        ComboSerialExit();
    return QMainWindow::eventFilter(watched, event);
}

// A serial number outside 1 to 9999 makes the contact an ordinary, non-networked one.
void TFormMain::ButtonNext2Click()
{
    ShowPanel(PanelConnecting);
    const int serial = CheckNetwork->isChecked() ? serialNumberIn(ComboSerial) : 0;
    const bool networked = CheckNetwork->isChecked() && RememberNetworkSerial(serial);
    MarlotModel->Network = networked ? 1 : 0;
    if (networked)
        MarlotModel->NetworkAddress = static_cast<uint32_t>(serial);
    if (RadioModem->isChecked()) {
        MainStatusBar->setPanelText(0, langText(TextDialling));
        DisableContactMenus();
        FormComms->Dial();
        if (FormComms->CallMade)
            Core->Activity.contactBeingMade();
    } else {
        Core->StartContact(false);
    }
}

void TFormMain::Direct1Click()
{
    PanelBlanking->hide();
    RadioManual->setChecked(true);
    if (MarlotModel->Network) {
        ShowPanel(PanelConnectMethod);
    } else {
        ShowPanel(PanelConnecting);
        Core->StartContact(false);
    }
}

void TFormMain::Modem1Click()
{
    ShowPanel(PanelConnectMethod);
    PanelBlanking->hide();
    RadioManual->setChecked(true);
    RadioModem->setChecked(true);
}

void TFormMain::Automated1Click()
{
    RadioAutomated->setChecked(true);
    PanelBlanking->hide();
    RadioAutomatedClick();
    ButtonNext1Click();
}

void TFormMain::New1Click()
{
    ContactWizard1Click();
    RadioOffline->setChecked(true);
}

// The configuration cache is written even when the disconnect is then cancelled. Closing an open setup asks its
// own question, which then stands for the disconnect question; the setup's close leaves the disconnect to this
// one, so offline work ends once and without a second question. The online graph's unsaved readings are asked
// about before the link stops, while the disconnect can still be called off; a contact that ended meanwhile
// goes idle on its own, and an exit decided meanwhile stops the link itself. The disconnect is under way from its
// questions until the program is idle, unless it is called off.
void TFormMain::Disconnect1Click()
{
    const QScopedValueRollback disconnecting(disconnecting_, true);
    UnderWay& activity = Core->Activity;
    activity.disconnectStarts();
    auto calledOff = qScopeGuard([&activity] { activity.disconnectEnded(); });
    if (Core->ConnectionMode == 2) {
        if (EnergyMode)
            EnergyLogger->SaveLoggerIni();
        else
            MarlotModel->SaveCfgCacheIfWhole();
    }
    const bool setupOpen = Close1->isEnabled();
    if (setupOpen && !CloseSetup())
        return;
    if (!setupOpen && Core->Confirmations && !RadioAutomated->isChecked()
        && MsgBox->Show(langText(TextConfirmDisconnect), MsgBoxStyle::MB_ICONQUESTION | MsgBoxStyle::MB_YESNO)
               != MsgBoxStyle::IDYES)
        return;
    const ReadingsQuestion& question = *FormMeterGraph->Question;
    if (!FormMeterGraph->LetReadingsGo(true) || question.HoldsContactEnd() || Core->Activity.isEndDecided())
        return;
    calledOff.dismiss();
    if (FormComms->CallBeingDialled())
        FormAuto->Stop(false); // the call's end ends its contact
    FormComms->Link.DisconnectRequested = true;
    FormComms->StopComms();
}

void TFormMain::Download1Click() { Core->StartDownload(false); }

void TFormMain::Communication1Click() { FormComms->exec(); }
