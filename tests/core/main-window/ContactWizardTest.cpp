// The contact wizard's steps and choices, and the connection states the main window moves between.

#include "MainWindowFixture.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QValidator>

namespace {

using ContactWizardTest = MainWindowFixture;

// Exact window captions of the wizard's first two steps; the tests compare windowTitle() against
// them, and the idle caption is the bare product name.
const QString Step1 = "Corvane Kestrum Plus - Contact Wizard Step 1";
const QString Step2 = "Corvane Kestrum Plus - Contact Wizard Step 2";

// Returns the page that the ConnectTypeOptions stack is showing, which follows the chosen kind of
// contact: PanelManual, PanelOffline or PanelAutomated.
QWidget* connectTypeOptions() { return FormMain->ConnectTypeOptions->currentWidget(); }

// A non-empty name is written under General/Name; an empty name writes only General/Other, so that
// file has no Name key at all. A failed write fails the test, but as an ASSERT inside a helper it
// returns only from this function.
void writeTypeFile(const QString& folder, const QString& fileName, const QString& name)
{
    platform::IniFile ini(folder + "/" + fileName);
    ini.writeString("General", name.isEmpty() ? "Other" : "Name", name.isEmpty() ? "x" : name);
    ASSERT_TRUE(ini.updateFile());
}

// Gathers the ListBoxMlNames texts in row order so that the offline list can be compared with a
// single QStringList.
QStringList offlineNames()
{
    QStringList names;
    for (int i = 0; i < FormMain->ListBoxMlNames->count(); ++i)
        names << FormMain->ListBoxMlNames->item(i)->text();
    return names;
}

// SpButtonConnect opens step 1 with Manual as the default option, Next moves to step 2, and each
// Prev goes back one step. The caption changes at every move. An empty messages list means no
// message was raised on the way.
TEST_F(ContactWizardTest, NextAndPrevWalkTheStepsWithTheirCaptions)
{
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
    FormMain->SpButtonConnect->click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectType);
    EXPECT_EQ(FormMain->windowTitle(), Step1);
    EXPECT_EQ(connectTypeOptions(), FormMain->PanelManual);

    FormMain->ButtonNext1->click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectMethod);
    EXPECT_EQ(FormMain->windowTitle(), Step2);

    FormMain->ButtonPrev2->click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectType);
    EXPECT_EQ(FormMain->windowTitle(), Step1);

    FormMain->ButtonPrev1->click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
    EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ContactWizardTest, ChoosingAKindOfContactFromCodeShowsItsOptions)
{
    // The handler is called directly. Each radio button is then checked in code without a click,
    // which shows that the options page follows the checked state itself.
    FormMain->ContactWizard1Click();
    FormMain->RadioOffline->setChecked(true);
    EXPECT_EQ(connectTypeOptions(), FormMain->PanelOffline);
    FormMain->RadioAutomated->setChecked(true);
    EXPECT_EQ(connectTypeOptions(), FormMain->PanelAutomated);
    FormMain->RadioManual->setChecked(true);
    EXPECT_EQ(connectTypeOptions(), FormMain->PanelManual);
    // Manual needs no further choice, so Next stays enabled.
    EXPECT_TRUE(FormMain->ButtonNext1->isEnabled());
}

TEST_F(ContactWizardTest, AutomatedShowsTheContactsOptionsAndTakesTheSetupFileFromTheBox)
{
    // The FormAuto flags are preset so that Automated1Click can be seen copying them into the
    // check boxes.
    FormAuto->AutoAllRuns = false;
    FormAuto->AutoRestart = true;
    FormAuto->SendTime = false;
    FormAuto->SendSetup = true;
    // Kept to show that a bare file name in the box leaves the folder of setup files unchanged.
    const QString setupPath = Core->SetupPath;
    FormMain->Automated1Click();
    EXPECT_FALSE(FormMain->CheckBoxAutoAllRuns->isChecked());
    EXPECT_FALSE(FormMain->CheckBoxSendTime->isChecked());
    EXPECT_TRUE(FormMain->CheckBoxSendSetup->isChecked());
    EXPECT_EQ(FormAuto->SetupFile, "Untitled.dss") << "the box shows the stored setup file";
    EXPECT_EQ(Core->SetupPath, setupPath) << "a bare name keeps the folder of setup files";
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectMethod) << "Automated goes on to step 2";

    // The boxes are only copied back into FormAuto when Next is handled, which is why
    // ButtonNext1Click comes before the checks.
    FormMain->CheckBoxAutoAllRuns->setChecked(true);
    FormMain->CheckBoxSendTime->setChecked(true);
    FormMain->ButtonNext1Click();
    EXPECT_TRUE(FormAuto->AutoAllRuns);
    EXPECT_TRUE(FormAuto->SendTime);

    // A full path is split: the file name goes to SetupFile and the folder to Core->SetupPath, so
    // "/data/setups/cold room.dss" gives "cold room.dss" and "/data/setups".
    FormMain->EditSetupFile->setText("/data/setups/cold room.dss");
    FormMain->RadioAutomatedClick();
    EXPECT_EQ(FormAuto->SetupFile, "cold room.dss");
    EXPECT_EQ(Core->SetupPath, "/data/setups");
}

// Send time and send setup depend on auto restart. Unchecking it clears and disables both,
// together with the setup file box and the browse button. Checking it again only re-enables them;
// the test does not expect them to be checked again.
TEST_F(ContactWizardTest, WithoutClearAndRestartTheClockAndSetupCannotBeChosen)
{
    FormMain->CheckBoxAutoRestart->setChecked(true);
    FormMain->CheckBoxSendTime->setChecked(true);
    FormMain->CheckBoxSendSetup->setChecked(true);
    FormMain->CheckBoxAutoRestart->setChecked(false);
    for (QCheckBox* box : {FormMain->CheckBoxSendTime, FormMain->CheckBoxSendSetup}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(FormMain->EditSetupFile->isEnabled());
    EXPECT_FALSE(FormMain->ButtonAutoBrowse->isEnabled());
    FormMain->CheckBoxAutoRestart->setChecked(true);
    EXPECT_TRUE(FormMain->CheckBoxSendTime->isEnabled());
    EXPECT_TRUE(FormMain->ButtonAutoBrowse->isEnabled());
}

TEST_F(ContactWizardTest, OfflineListsTheNamedLoggerTypesAndNeedsOne)
{
    // MarlotsPath is pointed at a fresh folder so that only the type files written here can be
    // listed.
    const QString folder = programFile("types");
    QDir().mkpath(folder);
    Core->MarlotsPath = folder;
    // New1Click opens step 1 with Offline chosen. With no types found, Next stays disabled until a
    // type can be picked.
    FormMain->New1Click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectType);
    EXPECT_TRUE(FormMain->RadioOffline->isChecked());
    EXPECT_TRUE(offlineNames().isEmpty());
    EXPECT_FALSE(FormMain->ButtonNext1->isEnabled());

    // Only .cfg files that carry a Name are listed. 0346 has no Name key and notes.txt has the
    // wrong extension, while the upper-case .CFG file is still accepted.
    writeTypeFile(folder, "K10512-0345.cfg", "Cold Store");
    writeTypeFile(folder, "K10512-0346.cfg", "");
    writeTypeFile(folder, "K10512-0347.CFG", "Warehouse");
    writeTypeFile(folder, "notes.txt", "Not A Type");
    // Calling the handler again rescans the folder. The first row is then selected and Next is
    // enabled.
    FormMain->RadioOfflineClick();
    EXPECT_EQ(offlineNames(), (QStringList{"Cold Store", "Warehouse"}));
    EXPECT_EQ(FormMain->ListBoxMlNames->currentRow(), 0);
    EXPECT_TRUE(FormMain->ButtonNext1->isEnabled());
}

TEST_F(ContactWizardTest, TheSerialBoxFollowsTheNetworkedChoice)
{
    // ComboSerial is enabled only while CheckNetwork is checked.
    FormMain->CheckNetwork->setChecked(true);
    EXPECT_TRUE(FormMain->ComboSerial->isEnabled());
    FormMain->CheckNetwork->setChecked(false);
    EXPECT_FALSE(FormMain->ComboSerial->isEnabled());

    // The edit handler checks CheckNetwork even though the box was disabled when it ran.
    FormMain->ComboSerialChange();
    EXPECT_TRUE(FormMain->CheckNetwork->isChecked()) << "typing a serial number chooses a networked logger";

    // The validator rejects a string that holds a letter, and the line edit stops at four
    // characters.
    int position = 0;
    QString typed = "12a";
    EXPECT_EQ(FormMain->ComboSerial->validator()->validate(typed, position), QValidator::Invalid);
    EXPECT_EQ(FormMain->ComboSerial->lineEdit()->maxLength(), 4);

    // Network and NetworkAddress are preset to 1 and 7. Leaving the box with "0000" then unchecks
    // CheckNetwork and zeroes both, treating the logger as not networked.
    MarlotModel->Network = 1;
    MarlotModel->NetworkAddress = 7;
    FormMain->ComboSerial->setEditText("0000");
    FormMain->ComboSerialExit();
    EXPECT_FALSE(FormMain->CheckNetwork->isChecked());
    EXPECT_EQ(MarlotModel->Network, 0);
    EXPECT_EQ(MarlotModel->NetworkAddress, 0u);
}

TEST_F(ContactWizardTest, DirectGoesToStepTwoForANetworkedLoggerAndModemChoosesTheModem)
{
    // With Network set, Direct1Click goes straight to step 2 with Manual chosen and starts no
    // contact, so Disconnect1 stays disabled.
    MarlotModel->Network = 1;
    FormMain->Direct1Click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectMethod);
    EXPECT_TRUE(FormMain->RadioManual->isChecked());
    EXPECT_FALSE(FormMain->Disconnect1->isEnabled()) << "no contact was started";

    // Returns to idle so that Modem1Click starts from the start panel.
    FormMain->ResetToIdle();
    FormMain->Modem1Click();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectMethod);
    EXPECT_TRUE(FormMain->RadioModem->isChecked());
    EXPECT_TRUE(FormMain->EditTelephone->isEnabled());
    // The telephone box and its label are enabled only while Modem is the chosen method.
    FormMain->RadioDirect->setChecked(true);
    EXPECT_FALSE(FormMain->EditTelephone->isEnabled());
    EXPECT_FALSE(FormMain->LabelPhone->isEnabled());
}

TEST_F(ContactWizardTest, WithoutAModemTheModemControlsAreOff)
{
    // Turns off the modem radio button, the telephone box, the phone list button and its label,
    // and the Modem1 and PhoneList1 actions. ResetToIdle re-enables the contact menus but still
    // leaves Modem1 off.
    FormMain->EnableModemUI(false);
    for (QWidget* control : std::initializer_list<QWidget*>{FormMain->RadioModem, FormMain->EditTelephone,
                                                            FormMain->ButtonPhoneList, FormMain->LabelPhone})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(FormMain->Modem1->isEnabled());
    EXPECT_FALSE(FormMain->PhoneList1->isEnabled());
    FormMain->ResetToIdle();
    EXPECT_FALSE(FormMain->Modem1->isEnabled()) << "the contact menus enable Modem only when a modem was found";
}

TEST_F(ContactWizardTest, ConnectedAndOfflineStatesShowTheirPanelAndCommandsAndIdleUndoesThem)
{
    // As these checks show, ConnectionMode is 2 when connected, 1 when offline and 0 when idle.
    FormMain->EnterConnectedState();
    EXPECT_EQ(Core->ConnectionMode, 2);
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->ConnectedPanel);
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Connected");
    EXPECT_TRUE(FormMain->MarlotMenu->menuAction()->isVisible());
    EXPECT_TRUE(FormMain->ViewMenu->menuAction()->isVisible());
    EXPECT_TRUE(FormMain->Download1->isEnabled());

    // Set beforehand to show that entering the offline state clears a pending disconnect request.
    FormComms->Link.DisconnectRequested = true;
    FormMain->EnterOfflineState();
    EXPECT_EQ(Core->ConnectionMode, 1);
    EXPECT_FALSE(FormComms->Link.DisconnectRequested);
    EXPECT_TRUE(FormInfo->isVisible()) << "offline work shows the status window";
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Working Offline");
    EXPECT_TRUE(FormMain->Close1->isEnabled());
    // While offline, no other contact can be started, but disconnecting, channel setup and saving
    // are all available.
    for (QAction* item : {FormMain->Direct1, FormMain->Modem1, FormMain->ContactWizard1, FormMain->Automated1})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    for (QAction* item : {FormMain->Disconnect1, FormMain->ChannelSetup1, FormMain->Save1, FormMain->SaveAs1})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(FormMain->ButtonDisconnect->isEnabled());
    EXPECT_TRUE(FormMain->SpButtonChans->isEnabled());

    // Leftover state that ResetToIdle must undo. The setup name goes back to "Untitled.dss",
    // SettingsSent is cleared, PanelBlanking is hidden and the connecting text is emptied.
    Core->SetupFileName = "cold room.dss";
    Core->SettingsSent = true;
    FormMain->PanelBlanking->show();
    FormMain->ResetToIdle();
    EXPECT_EQ(Core->ConnectionMode, 0);
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
    // isVisibleTo checks PanelBlanking's own hidden flag relative to its ancestor, whether or not
    // the window is on screen.
    EXPECT_FALSE(FormMain->PanelBlanking->isVisibleTo(FormMain->PanelDefaultConnected));
    EXPECT_FALSE(FormMain->MarlotMenu->menuAction()->isVisible());
    EXPECT_FALSE(FormMain->ViewMenu->menuAction()->isVisible());
    EXPECT_EQ(Core->SetupFileName, "Untitled.dss");
    EXPECT_FALSE(Core->SettingsSent);
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Disconnected");
    EXPECT_EQ(FormMain->PanelConnecting->text(), "");
    for (QAction* item : {FormMain->New1, FormMain->Open1, FormMain->Direct1, FormMain->Automated1,
                          FormMain->Communication1, FormMain->ContactWizard1})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    for (QAction* item : {FormMain->Disconnect1, FormMain->Download1, FormMain->ChannelSetup1, FormMain->Meter1,
                          FormMain->Save1, FormMain->SaveAs1})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(FormMain->ButtonDisconnect->isEnabled());
    EXPECT_FALSE(FormMain->AlarmPrograms1->isVisible());
}

} // namespace
