// Starting a contact, offline work on a logger type or setup file, and the download request, as far as they
// go without a logger.

#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/CommsLog.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "platform/DayTime.h"
#include "platform/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <unistd.h>

namespace {

// Each test starts from an idle main window whose serial port points at a missing file. Logger
// type files and setup files share one folder, so type lookups and setup files see the same
// directory.
class ContactStartTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        writeSetting("ComPortDevice1", programFile("no-such-port"));
        typesFolder = programFile("types");
        QDir().mkpath(typesFolder);
        Core->MarlotsPath = typesFolder;
        Core->SetupDir = typesFolder;
    }

    // This type file holds only its name, which is enough for a name lookup but not for an offline
    // load.
    void writeTypeFile(const QString& fileName, const QString& name)
    {
        platform::IniFile ini(typesFolder + "/" + fileName);
        ini.writeString("General", "Name", name);
        ASSERT_TRUE(ini.updateFile());
    }

    // A logger type file with every key an offline load reads: one channel on range 2.
    void writeLoadableTypeFile(const QString& fileName, const QString& name)
    {
        platform::IniFile ini(typesFolder + "/" + fileName);
        ini.writeString("General", "Name", name);
        for (const char* key : {"NoChannels", "FirstRange", "LastRange"})
            ini.writeInteger("General", key, QByteArray(key) == "NoChannels" ? 1 : 2);
        ini.writeInteger("General", "AlarmsAvailable", 0);
        for (const char* key : {"MaxHdwRange", "MinHdwRange", "Range"})
            ini.writeInteger("Channel 0", key, 2);
        ini.writeInteger("Channel 0", "EUAllowed", 0);
        ini.writeInteger("Channel 0", "Meter Group", 0);
        for (const char* key : {"Type", "Decimal", "Span", "Min", "MaxVal"})
            ini.writeInteger("Range 2", key, 1);
        ini.writeString("Range 2", "Units", "mV");
        // 48 is the character code of '0'. Fields read as characters therefore come back as '0'
        // (MemMode), while numeric ones read 48 (TotalMemory).
        for (const char* key : {"Total Memory", "Memory In Use", "BatVolts", "StartTime", "StartDate", "LogInt", "ScanInt",
                                "UsedChans", "MemMode", "ExtTrig", "LogMode", "SensorOn", "DateFormat", "ExtSupp"})
            ini.writeInteger("Offline Info", key, 48);
        ASSERT_TRUE(ini.updateFile());
    }

    // The only logger type, opened through the wizard's offline choice, with the model named after it.
    void openTypeOffline(const QString& fileName, const QString& name)
    {
        writeLoadableTypeFile(fileName, name);
        // New1 opens the wizard at the offline choice, and Next1 loads the type chosen there,
        // which is this file because it is the only one in the folder.
        FormMain->New1Click();
        FormMain->ButtonNext1Click();
        // The model takes the type's name, and the saved setups below begin with it.
        MarlotModel->Name = name;
    }

    void writeSetupFile(const QString& fileName, const QByteArray& content)
    {
        // The QFile closes when it goes out of scope at the end of this function, so the bytes are
        // on disk before the setup is opened or sent.
        QFile file(typesFolder + "/" + fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Only the file name is set as the current setup; Core looks for it in SetupDir, which is
        // the types folder here.
        Core->SetupFileName = fileName;
    }

    // Back at the start: "Disconnected", the plain title and every Contact item usable again.
    static void expectIdle()
    {
        EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
        EXPECT_EQ(Core->ConnectionMode, 0);
        EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus");
        EXPECT_EQ(FormMain->MainStatusBar->panelText(0), langText(918));
        EXPECT_FALSE(FormMain->Disconnect1->isEnabled());
        EXPECT_FALSE(FormMain->ButtonDisconnect->isEnabled());
        for (QAction* item : {FormMain->Direct1, FormMain->Automated1, FormMain->ContactWizard1, FormMain->New1,
                              FormMain->Communication1})
            EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        // Modem follows ModemFound rather than being always enabled.
        EXPECT_EQ(FormMain->Modem1->isEnabled(), FormComms->ModemFound);
    }

    QString typesFolder;
};

// The message for a type file that fails to load, with the type name in place of %1.
const QString TypeNotLoaded = "Kestrum failed to load the Marlot File. (%1).";

TEST_F(ContactStartTest, APortThatDoesNotOpenEndsTheContactAtOnceAfterTheLogIsStarted)
{
    // The clock is fixed so the log's first line can be compared in full, and it is released
    // straight after the contact attempt.
    platform::setClockForTesting([] { return platform::encodeDateTime({2024, 3, 15, 12, 34, 56, 0}); });
    FormMain->ContactWizard1Click();
    // Next1 and Next2 step through the wizard to the contact, which fails at the port.
    FormMain->ButtonNext1Click();
    FormMain->ButtonNext2Click();
    platform::setClockForTesting({});

    ASSERT_EQ(messages.size(), 1) << "the port reports its own failure";
    expectIdle();
    EXPECT_FALSE(FormComms->Link.ThreadRunning()) << "nothing was queued";

    QFile log(CommsLog::Path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The comms log holds exactly two lines, each ending in CR LF: the start with the fixed time,
    // then the port's failure.
    EXPECT_EQ(log.readAll(), "Starting Contact at " + platform::dateTimeToString(platform::encodeDateTime(
                                                          {2024, 3, 15, 12, 34, 56, 0})).toLatin1()
                                 + "\r\n" + programFile("no-such-port").toLatin1() + ": no such device.\r\n");
}

// The message names the device and the system's reason; the comms log gets the same line.
TEST_F(ContactStartTest, APortThatDoesNotOpenIsReportedWithItsDeviceAndReason)
{
    const QString locked = programFile("locked-port");
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Removing every permission makes the open fail with permission denied for a user other than
    // root.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));

    const struct {
        QString device;
        QString reason;
    } cases[] = {
        {programFile("no-such-port"), "no such device."},
        {"/dev/null", "not a serial device."},
        {locked, "permission denied. Your user must be a member of the group that owns the device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        if (c.device == locked && ::geteuid() == 0)
            continue; // root opens any file
        // Each case points the port setting at its own device before the direct contact is tried.
        writeSetting("ComPortDevice1", c.device);
        messages.clear();
        FormMain->Direct1Click();

        ASSERT_EQ(messages.size(), 1);
        // The box starts with langText(89), followed on a second line by the device and the
        // system's reason. startsWith leaves room for text after the reason.
        const QString expected = langText(89) + "\n" + c.device + ": " + c.reason;
        EXPECT_TRUE(messages[0].startsWith(expected)) << messages[0].toStdString();
        QFile log(CommsLog::Path());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains((c.device + ": " + c.reason).toLatin1()));
        expectIdle();
    }
}

// Whether the modem line was never opened or the modem's device does not open, the window goes back to idle.
TEST_F(ContactStartTest, AModemCallThatCannotStartLeavesTheWindowIdle)
{
    FormComms->ModemFound = true; // as the start-up finds it
    FormMain->EditTelephone->setText("0123456");
    // Without InitModem the modem line was never opened, so Next2 reports langText(77) and the
    // window returns to idle.
    FormMain->Modem1Click();
    FormMain->ButtonNext2Click();
    EXPECT_EQ(messages, QStringList{langText(77)});
    expectIdle();

    // Once InitModem succeeds, pointing its device at a missing file lets the call start and show
    // Dialling. The failure then arrives later as a message, and the wait ends at that message.
    ASSERT_TRUE(FormComms->InitModem());
    FormComms->Modem.Settings.Device = programFile("no-modem");
    messages.clear();
    FormMain->Modem1Click();
    FormMain->ButtonNext2Click();
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), langText(916)); // "Dialling"
    ASSERT_TRUE(testing_env::spinUntil([this] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{langText(77) + "\n" + programFile("no-modem") + ": no such device."});
    expectIdle();
}

// Without a number nothing is dialled: the wizard is back at the connection method, with the status bar idle
// and every Contact item usable.
TEST_F(ContactStartTest, AModemContactWithoutANumberReturnsToTheMethodIdle)
{
    FormComms->ModemFound = true;
    FormMain->EditTelephone->clear();
    FormMain->Modem1Click();
    // With an empty number, Next2 shows langText(115) and leaves the wizard on the
    // connection-method panel rather than on the start panel.
    FormMain->ButtonNext2Click();
    EXPECT_EQ(messages, QStringList{langText(115)});
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectMethod);
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), langText(918)); // "Disconnected"
    for (QAction* item : {FormMain->Direct1, FormMain->Modem1, FormMain->ContactWizard1, FormMain->Automated1})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

// The start sets up the modem, so that Modem is there again after every contact; "/NO_MODEM" keeps it off.
TEST_F(ContactStartTest, ModemIsUsableAfterAContactUnlessTheStartLeftTheModemOut)
{
    for (const bool noModem : {false, true}) {
        SCOPED_TRACE(noModem ? "/NO_MODEM" : "");
        // The program is rebuilt for each pass, so ModemFound comes from that pass's own start and
        // command line.
        tearDownProgram();
        makeProgram();
        TCore::setParametersForTesting(noModem ? QStringList{"/NO_MODEM"} : QStringList{});
        Core->ProcessCommandLine();
        TCore::setParametersForTesting(std::nullopt);
        EXPECT_EQ(FormComms->ModemFound, !noModem);
        EXPECT_EQ(FormMain->RadioModem->isEnabled(), !noModem);
        EXPECT_EQ(FormComms->GroupModem->isEnabled(), !noModem);

        // A failed contact goes back to idle, and idle must leave Modem as the start set it.
        FormMain->Direct1Click(); // the port does not open
        expectIdle();
        EXPECT_EQ(FormMain->Modem1->isEnabled(), !noModem);
    }
}

TEST_F(ContactStartTest, ANetworkedSerialOnNextIsRememberedAndZeroMakesAnOrdinaryContact)
{
    FormMain->CheckNetwork->setChecked(true);
    FormMain->ComboSerial->setEditText("12");
    // A serial of 12 is stored as address 12 and remembered in the box zero-padded to four digits,
    // 0012.
    FormMain->ButtonNext2Click();
    EXPECT_EQ(MarlotModel->Network, 1);
    EXPECT_EQ(MarlotModel->NetworkAddress, 12u);
    EXPECT_EQ(FormMain->ComboSerial->itemText(0), "0012");

    FormMain->CheckNetwork->setChecked(true);
    FormMain->ComboSerial->setEditText("0");
    // 0 switches the network off and is not added to the remembered serials, which stay at one.
    FormMain->ButtonNext2Click();
    EXPECT_EQ(MarlotModel->Network, 0);
    EXPECT_EQ(FormMain->ComboSerial->count(), 1);
}

TEST_F(ContactStartTest, ALoggerTypeIsFoundOnlyByItsExactName)
{
    writeTypeFile("K10512-0345.cfg", "Cold Store");
    // The lookup compares names exactly, so a different case or an empty name finds nothing.
    EXPECT_TRUE(Core->TypeNameExists("Cold Store"));
    EXPECT_FALSE(Core->TypeNameExists("cold store"));
    EXPECT_FALSE(Core->TypeNameExists(""));

    FormMain->ContactWizard1Click();
    // Opening by a name that matches no type exactly is reported as a type not loaded and leaves
    // the program at the start panel.
    Core->OpenLoggerTypeOffline("cold store");
    EXPECT_EQ(messages, QStringList{TypeNotLoaded.arg("cold store")});
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
    EXPECT_EQ(Core->ConnectionMode, 0);
}

TEST_F(ContactStartTest, OfflineNextOpensTheChosenTypeUnderAnUntitledSetup)
{
    writeLoadableTypeFile("K10512-0345.cfg", "Cold Store");
    Core->SetupFileName = "old.dss";
    FormMain->New1Click();
    FormMain->ButtonNext1Click();
    // The setup named before is replaced by Untitled.dss when the type is opened offline.
    EXPECT_EQ(Core->SetupFileName, "Untitled.dss");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(Core->ConnectionMode, 1);
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Working Offline");
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->ConnectedPanel);
    // The serial number is the type file's name without its .cfg ending, and LogStatus '4' is the
    // status this offline load leaves.
    EXPECT_STREQ(MarlotModel->SerialNo, "K10512-0345");
    EXPECT_EQ(MarlotModel->NoChannels, 1);
    EXPECT_EQ(MarlotModel->TotalMemory, 48);
    EXPECT_EQ(MarlotModel->MemMode, '0');
    EXPECT_EQ(MarlotModel->LogStatus.load(), '4');
}

TEST_F(ContactStartTest, ALoggerTypeThatDoesNotLoadLeavesTheProgramIdle)
{
    writeTypeFile("K10512-0345.cfg", "Cold Store"); // a name and nothing else
    FormMain->New1Click();
    FormMain->ButtonNext1Click();
    EXPECT_EQ(messages, QStringList{TypeNotLoaded.arg("Cold Store")});
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
    EXPECT_EQ(Core->ConnectionMode, 0);
}

TEST_F(ContactStartTest, ASetupWhoseLoggerTypeIsGoneLeavesTheProgramIdle)
{
    // The setup starts with a type name and its NUL, and no type file in the folder bears that
    // name.
    writeSetupFile("store.dss", QByteArray("Gone Type\0\x05\x61", 12));
    Core->OpenSetupFile();
    // Offline is selected, yet the mode stays idle (0) and the title shows no file name.
    EXPECT_TRUE(FormMain->RadioOffline->isChecked());
    EXPECT_EQ(messages, QStringList{"The Marlot file which that Setup is based on no longer exists."});
    EXPECT_EQ(Core->ConnectionMode, 0);
    EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus");
}

TEST_F(ContactStartTest, ASetupTypeNameIsReadFromItsFirstTwentyBytes)
{
    writeTypeFile("K1.cfg", "Short");
    writeTypeFile("K2.cfg", "ABCDEFGHIJKLMNOPQRST");
    // Both type files hold only names, so each name that is found fails to load, and the message
    // shows which name was read. "Short" has no NUL and is read whole. The 26 letters are cut to
    // their first 20, ABCDEFGHIJKLMNOPQRST, which is K2's name.
    for (const QByteArray& content : {QByteArray("Short"), QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}) {
        messages.clear();
        writeSetupFile("odd.dss", content);
        Core->OpenSetupFile();
        EXPECT_EQ(messages, QStringList{TypeNotLoaded.arg(QString::fromLatin1(content.left(20)))}) << content.constData();
    }
}

TEST_F(ContactStartTest, ASetupFileThatCannotBeReadIsReported)
{
    Core->SetupFileName = "missing.dss";
    Core->OpenSetupFile();
    ASSERT_EQ(messages.size(), 1);
    // The message gives the full path, because SetupDir is the types folder.
    EXPECT_TRUE(messages.first().startsWith("Cannot open file \"" + typesFolder + "/missing.dss\""));
}

// A setup record is a length byte equal to the data's size plus three, then the record's letter,
// then the data. For example, 'n' with the 8 bytes 00:07:00 starts with 11.
QByteArray setupRecord(char letter, const QByteArray& data) { return char(data.size() + 3) + QByteArray(1, letter) + data; }

// Model times are fractions of a day, so one second is 1/86400.
constexpr double Second = 1.0 / 86400;

// A setup saved from a logger type opened offline and opened again later shows its settings in the model.
TEST_F(ContactStartTest, ASetupSavedOfflineIsOpenedOfflineWithItsSettings)
{
    openTypeOffline("K10512-0345.cfg", "Cold Store");
    ASSERT_EQ(Core->ConnectionMode, 1);
    // 420 seconds is the 00:07:00 carried by the 'n' record checked below.
    MarlotModel->LogInt = 420 * Second;
    MarlotModel->ScanInt = 30 * Second;
    MarlotModel->LogMode = '1'; // averaging: the scan interval counts
    MarlotModel->SetupModified = 1;
    Core->SetupFileName = "cold.dss";
    ASSERT_TRUE(Core->SaveSetupFile());
    // Saving clears SetupModified. The file starts with the type's name, its NUL and the 'n'
    // record.
    EXPECT_EQ(MarlotModel->SetupModified, 0);
    QFile saved(typesFolder + "/cold.dss");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    EXPECT_TRUE(savedBytes.startsWith(QByteArray("Cold Store\0", 11) + setupRecord('n', "00:07:00"))) << savedBytes.toHex(' ').toStdString();

    // The window and model are cleared, so the values seen after opening come only from the file.
    FormMain->ResetToIdle();
    MarlotModel->ResetModel();
    Core->SetupFileName = "cold.dss";
    Core->OpenSetupFile();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(Core->ConnectionMode, 1);
    // The intervals read back within a hundredth of a second of what was saved.
    EXPECT_NEAR(MarlotModel->LogInt, 420 * Second, Second / 100);
    EXPECT_NEAR(MarlotModel->ScanInt, 30 * Second, Second / 100);
    EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus - cold.dss");
}

// Boiler 2 takes a setup made for Boiler when the Boiler type file has its tables; the setup's records begin
// just past "Boiler" and its NUL. A setup for another kind of logger, or a damaged one, sends nothing.
TEST_F(ContactStartTest, ASetupIsSentOnlyWhenItsLoggerTypeMatchesAndItIsWhole)
{
    // Boiler 2 is the type opened. Boiler is a separate loadable type, and Other has only a name.
    writeLoadableTypeFile("K2.cfg", "Boiler 2");
    writeLoadableTypeFile("K1.cfg", "Boiler");
    writeTypeFile("K0.cfg", "Other");
    FormMain->ContactWizard1Click();
    Core->OpenLoggerTypeOffline("Boiler 2");
    ASSERT_EQ(Core->ConnectionMode, 1);
    // LogInt starts at 0, so a sent setup shows as the 420 seconds of its 'n' record and a refused
    // one leaves 0.
    MarlotModel->LogInt = 0;
    // These two records are valid; each damaged case below appends one bad record after them.
    const QByteArray records = setupRecord('n', "00:07:00") + setupRecord('i', "00:00:30");

    struct Case {
        const char* what;
        QByteArray file;
        QString message; // empty: sent
    };
    // The bad record has either LEN 2, or LEN 5 with only three bytes left in the file. In both
    // cases the valid records before it are not applied either.
    const Case cases[] = {
        {"another logger type", QByteArray("Other\0", 6) + records,
         "This Marlot setup file was made for a different model of Marlot."},
        {"a record with LEN 2", QByteArray("Boiler\0", 7) + records + "\x02s",
         "The setup file \"" + typesFolder + "/case.dss\" is damaged; nothing was sent."},
        {"a record past the end", QByteArray("Boiler\0", 7) + records + "\x05s\x01",
         "The setup file \"" + typesFolder + "/case.dss\" is damaged; nothing was sent."},
        {"the same type under another name", QByteArray("Boiler\0", 7) + records, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        writeSetupFile("case.dss", c.file);
        // SendSetupFile returns whether it sent; the message, if there is one, is the only one
        // shown.
        const bool sent = Core->SendSetupFile();
        EXPECT_EQ(sent, c.message.isEmpty());
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_NEAR(MarlotModel->LogInt, sent ? 420 * Second : 0, Second / 100) << "never half a setup";
    }

    messages.clear();
    // A setup name with no file behind it is refused with its own message.
    Core->SetupFileName = "gone.dss";
    EXPECT_FALSE(Core->SendSetupFile());
    EXPECT_EQ(messages, QStringList{"The Specified Marlot Setup file does not exist"});
}

// Of two type files bearing one name, the first in name order is the one compared.
TEST_F(ContactStartTest, TheFirstTypeFileOfANameDecidesWhetherASetupMatches)
{
    openTypeOffline("K5.cfg", "Boiler");
    ASSERT_EQ(Core->ConnectionMode, 1);
    // K5 is the only Boiler type, so the match holds, and it fails for the name in another case.
    EXPECT_TRUE(Core->SetupMatchesLogger("Boiler"));
    EXPECT_FALSE(Core->SetupMatchesLogger("boiler"));

    writeLoadableTypeFile("K9.cfg", "Boiler");
    {
        platform::IniFile later(typesFolder + "/K9.cfg");
        // K9 differs from K5 in one range span, and updateFile writes that change out before the
        // next lookup.
        later.writeInteger("Range 2", "Span", 7);
        ASSERT_TRUE(later.updateFile());
    }
    EXPECT_TRUE(Core->SetupMatchesLogger("Boiler")) << "K9 comes after K5";

    writeTypeFile("K1.cfg", "Boiler"); // a name and no tables
    EXPECT_FALSE(Core->SetupMatchesLogger("Boiler")) << "K1 now comes first";
}

// Save on an untitled setup asks for a name; Open takes the chosen file and works on it offline.
TEST_F(ContactStartTest, SaveAndOpenSetupGoThroughTheirDialogs)
{
    openTypeOffline("K10512-0345.cfg", "Cold Store");
    ASSERT_EQ(Core->ConnectionMode, 1);
    MarlotModel->LogInt = 420 * Second;
    QList<platform::ui::DialogRequest> requests;
    // Every file dialog is recorded and answered as accepted, with chosen.dss in the types folder.
    platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest& request) {
        requests << request;
        return platform::ui::DialogAnswer{true, typesFolder + "/chosen.dss", {}, 0};
    });
    FormMain->Save1->trigger();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].kind, platform::ui::DialogRequest::SaveFile);
    EXPECT_EQ(requests[0].title, "Save Marlot Setup File As");
    EXPECT_EQ(requests[0].fileName, "Untitled.dss");
    EXPECT_TRUE(QFile::exists(typesFolder + "/chosen.dss"));
    EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus - chosen.dss");
    // The second Save finds a name already set and asks nothing.
    FormMain->Save1->trigger();
    EXPECT_EQ(requests.size(), 1) << "a named setup is saved in place";

    // After the reset, Open goes through the same answerer and loads chosen.dss offline.
    FormMain->ResetToIdle();
    MarlotModel->ResetModel();
    FormMain->Open1->trigger();
    // The answerer is removed only after Open, which is the last dialog it has to answer.
    platform::ui::setDialogAnswererForTesting({});
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].title, "Open Marlot Setup File");
    EXPECT_EQ(Core->SetupFileName, "chosen.dss");
    EXPECT_EQ(Core->ConnectionMode, 1);
    EXPECT_NEAR(MarlotModel->LogInt, 420 * Second, Second / 100);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ContactStartTest, ADownloadNeedsAConnectedLoggerWithRuns)
{
    // While idle (ConnectionMode 0), a download is refused with a message.
    Core->StartDownload(false);
    EXPECT_EQ(messages, QStringList{"You are not in contact with a Marlot, so nothing can be downloaded."});

    messages.clear();
    // When connected with no runs, the automated request (true) is silent, while a manual one gets
    // a message.
    Core->ConnectionMode = 2;
    MarlotModel->RunCount = 0;
    Core->StartDownload(true);
    EXPECT_TRUE(messages.isEmpty()) << "an automated request for a logger without runs says nothing";
    Core->StartDownload(false);
    EXPECT_EQ(messages, QStringList{"The Marlot does not contain any data, so it cannot be downloaded."});
}

TEST_F(ContactStartTest, DisconnectAsksFirstWhenConfirmationsAreOnAndOfflineReturnsToIdle)
{
    Core->Confirmations = true;
    // EnterOfflineState puts the program in working-offline mode 1, which Disconnect then leaves.
    FormMain->EnterOfflineState();
    FormMain->Close1->setEnabled(false); // a logger type, no setup file: closing a setup asks nothing in its place
    // With confirmations on, IDNO keeps the offline contact, and the later IDYES ends it and
    // returns to the start panel.
    answer = MsgBoxStyle::IDNO;
    FormMain->ButtonDisconnect->click();
    EXPECT_EQ(messages, QStringList{"Are you sure you want to disconnect?"});
    EXPECT_EQ(Core->ConnectionMode, 1);

    answer = MsgBoxStyle::IDYES;
    FormMain->ButtonDisconnect->click();
    EXPECT_EQ(Core->ConnectionMode, 0);
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
}

} // namespace
