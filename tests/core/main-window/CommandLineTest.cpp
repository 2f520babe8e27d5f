// The command line applied to a freshly made program, and a second copy's request for an automated contact.

#include "../CoreTestSupport.h"
#include "MainWindowFixture.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <vector>

namespace {

// Each case rebuilds the program and hands Core a list of parameters in place of the real command
// line. It then checks where each option landed and whether a contact or file was started.
class CommandLineTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        remakeProgram();
        // An automated contact from the command line ends by closing the main window, which records a log-out.
        FormUsers = new TFormUsers;
    }

    void TearDown() override
    {
        delete FormUsers;
        FormUsers = nullptr;
        MainWindowFixture::TearDown();
    }

    // Each command line meets a program as a first start finds it: nothing stored but a port that does not open.
    void remakeProgram()
    {
        // The settings key is cleared between teardown and rebuild, so nothing stored by an
        // earlier case reaches the next. Only the port setting is written back, and it points at a
        // file that does not exist. Messages raised during start-up are dropped, so each case sees
        // only its own.
        tearDownProgram();
        core_testing::clearKestrumKey();
        writeSetting("ComPortDevice1", programFile("no-such-port"));
        makeProgram();
        messages.clear();
    }

    void processCommandLine(const QStringList& parameters)
    {
        // The override is reset with nullopt straight after, so it lasts for this one call only.
        TCore::setParametersForTesting(parameters);
        Core->ProcessCommandLine();
        TCore::setParametersForTesting(std::nullopt);
    }
};

TEST_F(CommandLineTest, OptionsReachTheirOwnersPassByPass)
{
    const QString folder = programFile("exports");
    QDir().mkpath(folder);
    const QString missing = programFile("missing");
    struct Case {
        QStringList parameters;
        std::function<void()> check;
    };
    // Options match without regard to case. As these cases show, a later OFF does not undo an ON
    // given earlier for the same option, while a later /NETWORK:0 does clear the network. A setup
    // file inside SetupPath is kept by name, while one elsewhere keeps its full path.
    const std::vector<Case> cases{
        {{"/minimize", "/Download_All:off"}, [] {
             EXPECT_TRUE(FormMain->isMinimized());
             EXPECT_FALSE(FormAuto->AutoAllRuns);
         }},
        {{"/DOWNLOAD_ALL:YES", "/DOWNLOAD_ALL", "/CLEAR_RESTART:OFF", "/UPDATE_TIME:off"}, [] {
             EXPECT_TRUE(FormAuto->AutoAllRuns);
             EXPECT_FALSE(FormAuto->AutoRestart);
             EXPECT_FALSE(FormAuto->SendTime);
             EXPECT_FALSE(FormMain->isMinimized());
         }},
        {{"/DOWNLOAD_ALL:ON", "/DOWNLOAD_ALL:OFF", "/SETUP:ON", "/SETUP:OFF"}, [] {
             EXPECT_TRUE(FormAuto->AutoAllRuns);
             EXPECT_TRUE(FormAuto->SendSetup);
         }},
        {{"/SEND_SETUP:ON"}, [] { EXPECT_TRUE(FormAuto->SendSetup); }},
        {{"/SEND_SETUP:OFF", "/SETUP:ON"}, [] { EXPECT_TRUE(FormAuto->SendSetup); }},
        {{"/NETWORK:12345"}, [] {
             EXPECT_TRUE(FormMain->CheckNetwork->isChecked());
             EXPECT_EQ(MarlotModel->Network, 1);
             // The five digits given, 12345, end up as 1234 in both the model and the serial box.
             EXPECT_EQ(MarlotModel->NetworkAddress, 1234u);
             EXPECT_EQ(FormMain->ComboSerial->currentText(), "1234");
         }},
        {{"/NETWORK:5", "/NETWORK:0"}, [] {
             EXPECT_FALSE(FormMain->CheckNetwork->isChecked());
             EXPECT_EQ(MarlotModel->Network, 0);
         }},
        {{"/network:abc"}, [] { EXPECT_EQ(MarlotModel->Network, 0); }},
        {{"/SETUP_FILE:" + Core->SetupPath + "/Run One.dss", "/SETUP_FILE:/other/b.dss"}, [] {
             // Of the two setup files, the first is kept, and because it lies inside SetupPath it
             // is stored by name alone.
             EXPECT_EQ(FormAuto->SetupFile, "Run One.dss");
         }},
        {{"/setup_file:/other/B.dss"}, [] { EXPECT_EQ(FormAuto->SetupFile, "/other/B.dss"); }},
        {{"/EXPORT_PATH:" + folder, "/DATA_PATH:" + missing, "/DATA_PATH:" + folder}, [] {
             EXPECT_EQ(FormExport->ExportPath, programFile("exports"));
             // The last DATA_PATH names an existing folder, yet the download path does not become
             // it.
             EXPECT_NE(FormDownload->DataFilePath, programFile("exports"));
         }},
        {{"/NO_MODEM"}, [] {
             EXPECT_FALSE(FormComms->ModemFound);
             EXPECT_FALSE(FormMain->Modem1->isEnabled());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        remakeProgram();
        processCommandLine(c.parameters);
        c.check();
        EXPECT_FALSE(Core->Activity.contactEndsProgram()) << "no action was asked for";
    }
}

// A direct or modem contact, else the first file with a known ending; the port of these tests does not open.
TEST_F(CommandLineTest, AtMostOneActionIsTaken)
{
    // A fresh program's untitled setup name is kept so the cases can check that no file was
    // opened.
    const QString untitled = Core->SetupFileName;
    struct Case {
        QStringList parameters;
        std::function<void()> check;
    };
    const std::vector<Case> cases{
        {{"/AUTO_DIRECT", "/AUTO_MODEM:123", "/OPEN:x.dss"}, [&] {
             // /AUTO_DIRECT wins: the direct, automated contact is started, while the modem number
             // and the file are left alone.
             EXPECT_TRUE(FormMain->RadioDirect->isChecked());
             EXPECT_TRUE(FormMain->RadioAutomated->isChecked());
             EXPECT_TRUE(Core->Activity.contactEndsProgram());
             EXPECT_NE(FormMain->EditTelephone->text(), "123");
             EXPECT_EQ(Core->SetupFileName, untitled);
             EXPECT_TRUE(messages.isEmpty()) << "unattended, the port's failure shows no box";
         }},
        // The scheduler's setup file wins over the main window's box for its contact.
        {{"/SEND_SETUP:ON", "/SETUP_FILE:/plans/Night.dss", "/auto_direct"}, [] {
             // With the automated contact, SetupPath moves to the setup file's folder and the file
             // is kept by name.
             EXPECT_TRUE(FormAuto->SendSetup);
             EXPECT_EQ(FormAuto->SetupFile, "Night.dss");
             EXPECT_EQ(Core->SetupPath, "/plans");
         }},
        // Without a modem the modem contact is no action: the file is opened.
        {{"/NO_MODEM", "/AUTO_MODEM:123", "/OPEN:a.txt", "/OPEN:" + programFile("b.dss")}, [&] {
             EXPECT_FALSE(FormMain->RadioAutomated->isChecked());
             EXPECT_FALSE(Core->Activity.contactEndsProgram());
             // The first /OPEN names a file without a known ending, so the second, a .dss file, is
             // opened and its folder becomes SetupDir.
             EXPECT_EQ(Core->SetupFileName, "b.dss");
             EXPECT_EQ(Core->SetupDir, programFolder());
         }},
        // An unquoted path with a blank arrives as two parameters and matches no ending.
        {{"/OPEN:" + programFile("my"), "runs/a.dss"}, [&] {
             EXPECT_EQ(Core->SetupFileName, untitled);
             EXPECT_TRUE(messages.isEmpty());
         }},
        {{"/OPEN:Logger.dst"}, [&] { EXPECT_EQ(messages, QStringList{langText(125) + " (Logger.dst)."}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        remakeProgram();
        processCommandLine(c.parameters);
        c.check();
    }
}

TEST_F(CommandLineTest, ASecondCopysRequestFollowsTheConnectionMode)
{
    // ConnectionMode 1 is working offline. With the automation log on, a second copy's request is
    // refused with a message, leaves Automated unchecked and appends a line to Autolog.txt.
    Core->ConnectionMode = 1;
    FormAuto->CreateAutoLog = true;
    Core->ExternalAutomationRequest();
    EXPECT_EQ(messages, QStringList{langText(124)});
    EXPECT_FALSE(FormMain->RadioAutomated->isChecked());
    QFile log(programFile("Autolog.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "the dropped request left no trace";
    EXPECT_TRUE(log.readAll().endsWith(
        " External automation request detected. The contact was not made: Kestrum is working offline.\r\n"));

    // In a fresh program, a command-line contact is marked as under way when the request arrives.
    // The expectations below show that the copy then stays open and the choice returns to manual.
    remakeProgram();
    Core->Activity.contactStarts(UnderWay::Contact::FromCommandLine);
    Core->ExternalAutomationRequest();
    EXPECT_FALSE(Core->Activity.contactEndsProgram()) << "the first copy stays open after this contact";
    EXPECT_TRUE(FormMain->RadioManual->isChecked()) << "the contact, failed at its port, gave back the choice";
    EXPECT_EQ(messages, QStringList{langText(51)}) << "the port's failure went to the contact's log";
}

} // namespace
