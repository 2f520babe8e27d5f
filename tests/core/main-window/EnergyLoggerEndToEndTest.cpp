// A contact with a simulated energy logger on a pseudo-terminal: its three meters at bus addresses 5, 7 and
// 11 (logging parameters 0, 7 and 8; nothing; parameter 9), with the parameter table supplied with the
// program in the program folder.

#include "AutomatedContactScope.h"
#include "MainWindowFixture.h"
#include "PtyRunner.h"
#include "SimEnergyCommands.h"
#include "SimPayloads.h"
#include "SimRuns.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "kestrum/metering/forms/TFormEnergySettings.h"
#include "kestrum/metering/forms/TFormMultChanSelect.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "platform/DayTime.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"
#include "platform/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTimeEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QDir>
#include <optional>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

namespace {

using testing_env::spinUntil;

// Fixture for a contact with the simulated energy logger. The simulator is made an energy logger
// and its pseudo-terminal is started in SetUp. The link settings point at that device before the
// windows are built. Each test then makes the contact itself through connect() and reads what the
// logger received through frames().
class EnergyLoggerEndToEndTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The simulator is turned into an energy logger before the runner starts. The window
        // fixture's SetUp comes after the start, so the device path handed to beforeWindows
        // belongs to a running pseudo-terminal. If the start fails, the ASSERT leaves SetUp at
        // once and no windows are built.
        runner.withSim([](LoggerSim& sim) { SimEnergyCommands::makeEnergyLogger(sim.logger()); });
        ASSERT_TRUE(runner.start()) << runner.errorString().toStdString();
        MainWindowFixture::SetUp();
        shortLinkPauses();
        // Every question box the code asks is answered Yes, so the contact goes on without a user.
        answer = MsgBoxStyle::IDYES;
        // The parameter table must be copied into the program folder for the contact to find it.
        // QFile::copy fails when the target already exists, so a leftover file from an earlier run
        // also stops the test here.
        ASSERT_TRUE(QFile::copy(MULTICUBE_INFO_FILE, programFile("MulticubeInfo.ini")));
    }

    // The windows go first and the simulator last, the reverse of SetUp, so no window is still
    // talking to a closed device.
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        runner.stop();
    }

    // Runs before any window exists, so the link opens the simulator's pseudo-terminal instead of
    // a real port.
    void beforeWindows() override { linkSettingsForSimulator(runner.devicePath()); }

    // True while the link's thread is idle. The spinUntil waits below use it to know that the last
    // exchange with the logger has finished before they read results or send the next command.
    static bool quiet() { return !FormComms->Link.ThreadRunning(); }

    // Walks the contact wizard the way a user would: Contact, then Manual, then Direct.
    void connect()
    {
        FormMain->ContactWizard1Click();
        FormMain->RadioManual->setChecked(true);
        FormMain->ButtonNext1Click();
        FormMain->RadioDirect->setChecked(true);
        FormMain->ButtonNext2Click();
        // Connection mode 2 with Save enabled and an idle link marks a finished contact. On a
        // timeout the messages shown so far are printed, to tell why the contact failed.
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && FormMain->Save1->isEnabled() && quiet(); }))
            << messages.join('\n').toStdString();
    }

    // The frames the logger received since the last call: letter and first data byte in hex.
    QStringList frames()
    {
        // The history is read and cleared inside one withSim call, so every frame appears in
        // exactly one call's result. A 'c' frame whose data starts with byte 0 is listed as "c00",
        // and a 'W' frame with bytes 0 and 10 as "W000a".
        return runner.withSim([](LoggerSim& sim) {
            QStringList seen;
            for (const LoggerSim::Event& event : sim.history()) {
                if (event.kind == LoggerSim::Event::Kind::Frame)
                    seen << QString(event.letter) + event.data.toHex();
            }
            sim.clearHistory();
            return seen;
        });
    }

    // Owns the simulator and its pseudo-terminal for the whole test. SetUp starts it and TearDown
    // stops it.
    PtyRunner runner;
};

// A name stored for address 7 in the logger's file before the contact must come back on the meter
// in the second slot.
TEST_F(EnergyLoggerEndToEndTest, AContactEntersEnergyModeAndReadsTheMetersAndTheirNames)
{
    {
        // The braces end the IniFile before connect() reads the same file.
        platform::IniFile names(Core->MarlotsPath + "/E11852-0257.ini");
        names.writeString("MultAddress7", "Name", "Boiler");
    }
    connect();
    EXPECT_TRUE(FormMain->EnergyMode);
    const QStringList seen = frames();
    // Only the frames from the first Y onward are compared, so whatever the contact sends before
    // the status request does not matter. After it come one 'c' frame per meter slot, 0 to 2.
    const QStringList afterStatus = seen.mid(seen.indexOf("Y"));
    EXPECT_EQ(afterStatus, (QStringList{"Y", "c00", "c01", "c02"})) << seen.join(' ').toStdString();
    EXPECT_EQ(EnergyLogger->MeterCount, 3);
    // The meters are kept in address order 5, 7, 11, so slot 1 is address 7 and carries the stored
    // name. Slot 2 has no stored name and shows its slot number counted from 1.
    EXPECT_EQ(EnergyLogger->Meters[1].Name, "Boiler");
    EXPECT_EQ(EnergyLogger->Meters[2].Name, "3");
    EXPECT_EQ(MarlotModel->Name, "Energy Sim");
    EXPECT_TRUE(FormMain->SaveAs1->isEnabled());
    EXPECT_EQ(FormMain->SpButtonChans->text(), "Meter Setup");
    EXPECT_FALSE(FormMain->Meter1->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // Disconnecting writes the logger's file. The meter sections are counted from 0, so "Multicube
    // 2" is the third meter, at address 11.
    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 0 && quiet(); }));
    const platform::IniFile snapshot(Core->MarlotsPath + "/E11852-0257.ini");
    EXPECT_EQ(snapshot.readInteger("General", "NoOfMults"), 3);
    EXPECT_EQ(snapshot.readInteger("Multicube 2", "Address"), 11);
    EXPECT_EQ(snapshot.readString("General", "Logger Name"), "Energy Sim");
    EXPECT_NE(FormMain->SpButtonChans->text(), "Meter Setup") << "an ordinary logger's labels come back";
}

// Slot 1 (address 7) logs no parameters, so a reading round asks only slots 0 and 2. After the
// last answer the meter timer runs again.
TEST_F(EnergyLoggerEndToEndTest, ReadingsAskOnlyMetersWithParametersAndRearmAfterTheLast)
{
    connect();
    // Drops the contact's frames, so only the reading round is compared.
    frames();
    // A minute-long interval keeps the timer from firing a second round while the test waits.
    FormMain->MeterTimer->setInterval(60000);
    FormEnergyMeter->Metering = true;
    EnergyLogger->RequestReadings();
    ASSERT_TRUE(spinUntil([] { return FormMain->MeterTimer->isEnabled() && quiet(); }));
    EXPECT_EQ(frames(), (QStringList{"p00", "p02"}));
    const MultStruct& meter = EnergyLogger->Meters[0];
    EXPECT_FLOAT_EQ(meter.Value[0], 500.0f) << "four bytes, scaled by the first exponent (byte 5: 10 to the -1)";
    EXPECT_FLOAT_EQ(meter.Value[7], 5070.0f) << "unscaled";
    EXPECT_FLOAT_EQ(EnergyLogger->Meters[2].Value[9], 1109.0f) << "two bytes, scaled by the second exponent (byte 2)";

    // With metering off, a timer tick stops the timer instead of sending another round.
    FormEnergyMeter->Metering = false;
    FormMain->MeterTimerTimer();
    EXPECT_FALSE(FormMain->MeterTimer->isEnabled());
}

// A download writes the identification, then one 16-byte record per meter, and finally asks the
// logger for its run data.
TEST_F(EnergyLoggerEndToEndTest, ADownloadWritesTheHeaderAndMeterRecordsThenAsksForTheRuns)
{
    connect();
    frames();
    FormDownload->DataFilePath = programFolder();
    QString proposed;
    // Every file dialog is accepted with the name it proposes, and that name is kept. The answerer
    // is cleared right after StartDownload so it cannot answer a dialog in a later test.
    platform::ui::setDialogAnswererForTesting([&proposed](const platform::ui::DialogRequest& request) {
        proposed = request.fileName;
        return platform::ui::DialogAnswer{true, request.fileName, {}, 0};
    });
    Core->StartDownload(false);
    platform::ui::setDialogAnswererForTesting({});
    ASSERT_TRUE(spinUntil([] { return !FormDownload->FileOpen && quiet(); })) << messages.join('\n').toStdString();
    EXPECT_TRUE(FormDownload->Completed) << messages.join('\n').toStdString();
    EXPECT_TRUE(frames().contains("x0001"));

    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith("Energy Sim-")) << proposed.toStdString();
    QFile file(proposed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dat = file.readAll();
    const QByteArray ident = runner.withSim([](LoggerSim& sim) { return SimPayloads::identification(sim.logger()); });
    // The file must hold more than the identification and three meter records. The first record
    // starts right after the identification and begins with address 05. The third starts 32 bytes
    // later, with 0b, address 11. The second record (address 7) is not checked.
    ASSERT_GT(dat.size(), ident.size() + 3 * 16);
    EXPECT_EQ(dat[2], 'E');
    EXPECT_EQ(uint8_t(dat[19]), 1) << "the run count";
    EXPECT_EQ(dat.mid(ident.size(), 16).toHex(), "05" "8101000000" "0203020101" "0000000000");
    EXPECT_EQ(dat.mid(ident.size() + 32, 16).toHex(), "0b" "0002000000" "0102030301" "0000000000");
}

// ---- Automated contact ----

// An automated contact started from the command line, as the scheduler starts one.
class EnergyAutomatedContactTest : public EnergyLoggerEndToEndTest {
protected:
    // The automation scope is built after the base SetUp, once the windows exist. The data folder
    // is made so the downloaded file has somewhere to go.
    void SetUp() override
    {
        EnergyLoggerEndToEndTest::SetUp();
        automated.emplace();
        QDir().mkpath(dataFolder);
        // Kept in a global pointer that TearDown deletes and sets back to null, so a later test
        // does not see a stale form.
        FormUsers = new TFormUsers; // closing the main window writes the users
    }

    // Undoes SetUp in reverse order: the forms and the automation scope go before the windows and
    // the simulator.
    void TearDown() override
    {
        delete FormUsers;
        FormUsers = nullptr;
        automated.reset();
        EnergyLoggerEndToEndTest::TearDown();
    }

    // The contact ends the program by itself: the main window closes.
    void contactFromTheCommandLine()
    {
        // Counts the main window's Closed signals. The wait below wants exactly one.
        int closed = 0;
        QObject::connect(FormMain, &TFormMain::Closed, [&closed] { ++closed; });
        // The parameters are in force only during ProcessCommandLine. Resetting them to nullopt
        // afterwards keeps them from reaching a later test.
        TCore::setParametersForTesting(QStringList{"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON", "/DATA_PATH:" + dataFolder});
        Core->ProcessCommandLine();
        TCore::setParametersForTesting(std::nullopt);
        // The automated run can take long, so the wait allows 30000 instead of the default. It
        // also waits for the link and any export to finish. On a timeout it prints the automation
        // step and the log so far.
        ASSERT_TRUE(spinUntil([&closed] { return closed == 1 && quiet() && !FormExport->Exporting(); }, 30000))
            << "step " << FormAuto->Step << "\n" << autoLogLines().join('\n').toStdString();
    }

    // Held in an optional, so it can be built after the base SetUp and destroyed before the base
    // TearDown.
    std::optional<AutomatedContactScope> automated;
    const QString dataFolder = programFile("data");
};

// Runs a full automated contact without export: connect, download, reset, clock, start logging,
// disconnect. The program then ends.
TEST_F(EnergyAutomatedContactTest, DownloadsResetsSetsTheClockStartsLoggingAndEndsTheProgram)
{
    FormExport->AutoExport = false;
    contactFromTheCommandLine();
    // The final empty string stands for the empty line after the last log entry.
    EXPECT_EQ(autoLogLines(), (QStringList{" Starting connection.", " Connection established.",
                                           " Channel details downloaded. Starting download.",
                                           " Downloading completed. Sending reset command.",
                                           " Reset command successful. Updating current time & date.",
                                           " Time & date update successful. Starting the Marlot logging.",
                                           " Logging started successfully. Closing connection.",
                                           " Connection closed. All done.", ""}));
    // Exactly one DAT file must land in the data folder, named after the logger.
    const QStringList files = QDir(dataFolder).entryList({"*.dat"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith("Energy Sim-")) << files[0].toStdString();
    // The simulator confirms what the log says. Its runs were cleared by the reset, its status is
    // logging again, and it received at least one clock frame 'j'.
    runner.withSim([](LoggerSim& sim) {
        EXPECT_TRUE(sim.logger().runs.empty()) << "the memory was cleared";
        EXPECT_EQ(sim.logger().logStatus, '3') << "it logs again";
        EXPECT_GE(sim.countFrames('j'), 1) << "its clock was set";
    });
}

// Energy DAT files cannot be exported: the contact ends at the export's failure, and the program with it.
TEST_F(EnergyAutomatedContactTest, WithAutoExportTheContactEndsAtTheFailedExport)
{
    FormExport->AutoExport = true;
    contactFromTheCommandLine();
    const QStringList lines = autoLogLines();
    // Only the last three log lines are compared. The empty string is the line after the last
    // entry.
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{" Connection closed. Starting Export.",
                                                        " Exporting downloaded run(s) failed.", ""}))
        << lines.join('\n').toStdString();
}

// ---- Meter Setup, Parameter Selection and Meter Readings ----

class EnergyWindowsTest : public EnergyLoggerEndToEndTest {
protected:
    // The simulated log status is set to '0' before the contact reads it. The tests below set
    // MarlotModel->LogStatus to '1' or '3' to check what those statuses refuse.
    void SetUp() override
    {
        runner.withSim([](LoggerSim& sim) { sim.logger().logStatus = '0'; });
        EnergyLoggerEndToEndTest::SetUp();
    }

    void TearDown() override
    {
        // Clears any modal answerer a test left behind, so no later dialog is answered by it.
        platform::ui::setModalAnswererForTesting({});
        EnergyLoggerEndToEndTest::TearDown();
    }

    // Takes the column first and the row second, the reverse of QTableWidget::item. A cell with no
    // item reads as an empty string.
    static QString cell(int column, int row)
    {
        const QTableWidgetItem* item = FormMultSetup->StringGridMultChans->item(row, column);
        return item ? item->text() : QString();
    }
};

// Finding meters in 10 to 12 must probe each address once, in order, and report only the meter at
// 11.
TEST_F(EnergyWindowsTest, FindProbesOneAddressAtATimeWithTheSlotOfTheMetersFound)
{
    connect();
    EnergyLogger->ShowMeterSetup();
    FormMultSetup->ShowSearch(true);
    // Showing the search may start an exchange. The wait and the frames() call leave only the
    // search's own frames to compare.
    ASSERT_TRUE(spinUntil(quiet));
    frames();
    FormMultSetup->FromEdit->setText("10");
    FormMultSetup->ToEdit->setText("12");
    ASSERT_TRUE(FormMultSetup->ButtonFind->isEnabled());
    FormMultSetup->ButtonFind->click();
    ASSERT_TRUE(spinUntil([] { return FormMultSetup->LabelChecking->isHidden() && quiet(); }));
    // One 'S' frame, then one 'W' per address. The first data byte is the count of meters found so
    // far. Addresses 10 and 11 go out with 00, and 12 goes out with 01 because 11 answered.
    EXPECT_EQ(frames(), (QStringList{"S", "W000a", "W000b", "W010c"}));
    ASSERT_EQ(EnergyLogger->MeterCount, 1);
    // One title row and one row for the single meter found.
    EXPECT_EQ(FormMultSetup->StringGridMultChans->rowCount(), 2);
    const QStringList row = {cell(0, 1), cell(1, 1), cell(2, 1), cell(3, 1), cell(4, 1), cell(5, 1), cell(6, 1), cell(7, 1)};
    EXPECT_EQ(row, (QStringList{"1", "11", "0", "1", "0", "0", "1", "0"}));

    struct Range {
        const char* from;
        const char* to;
        bool valid;
    };
    // Find is enabled only for a from and a to within 1 to 247, with from not above to. Zero, 248,
    // a reversed range and an empty from all disable it.
    for (const Range& r : {Range{"1", "247", true}, Range{"0", "10", false}, Range{"1", "248", false},
                           Range{"12", "10", false}, Range{"", "5", false}}) {
        FormMultSetup->FromEdit->setText(r.from);
        FormMultSetup->ToEdit->setText(r.to);
        EXPECT_EQ(FormMultSetup->ButtonFind->isEnabled(), r.valid) << r.from << "-" << r.to;
    }
}

// With meters known the search is folded away; More shows it, and the right button picks a data row for the menu.
TEST_F(EnergyWindowsTest, MoreLessAndThePopUpMenu)
{
    // Checks the folded and unfolded heights, 380 and 461, and that a running search blocks the
    // More/Less switch.
    connect();
    EnergyLogger->ShowMeterSetup();
    EXPECT_EQ(FormMultSetup->BitBtnMore->text(), "&More");
    EXPECT_TRUE(FormMultSetup->GroupBoxSearch->isHidden());
    EXPECT_EQ(FormMultSetup->height(), 380);
    EXPECT_FALSE(FormMultSetup->BitBtnMore->icon().isNull());
    FormMultSetup->BitBtnMore->click();
    EXPECT_EQ(FormMultSetup->BitBtnMore->text(), "&Less");
    EXPECT_FALSE(FormMultSetup->GroupBoxSearch->isHidden());
    EXPECT_EQ(FormMultSetup->height(), 461);
    // The label that shows during a search is shown by hand, so More behaves as it would
    // mid-search.
    FormMultSetup->LabelChecking->show(); // as while a search runs
    FormMultSetup->BitBtnMore->click();
    EXPECT_EQ(FormMultSetup->BitBtnMore->text(), "&Less") << "a running search keeps the layout";
    FormMultSetup->LabelChecking->hide();

    QTableWidget* grid = FormMultSetup->StringGridMultChans;
    // Emits the grid's context-menu signal at the centre of the first cell of the given row, as a
    // right click there would.
    const auto rightClick = [grid](int row) {
        emit grid->customContextMenuRequested(grid->visualRect(grid->model()->index(row, 0)).center());
    };
    grid->selectRow(1);
    // Row 1 is selected first, so the menu cannot fall back on an earlier selection when the title
    // row is clicked.
    rightClick(0);
    EXPECT_FALSE(FormMultSetup->PopupMenu1->isVisible()) << "the title row has no menu";
    rightClick(3);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_TRUE(FormMultSetup->PopupMenu1->isVisible());
    // Closed so the open menu does not outlive the test.
    FormMultSetup->PopupMenu1->close();
}

// Opening the window asks for the error counts; Reset Errors clears them here and in the logger. A logger that
// is not reset refuses the parameter dialog.
TEST_F(EnergyWindowsTest, ResetErrorsAndParametersOnlyWhileTheLoggerIsReset)
{
    connect();
    frames();
    EnergyLogger->ShowMeterSetup();
    // The simulator reports 7 errors for meter 5. The wait lasts until that count reaches column 7
    // of the first meter row.
    ASSERT_TRUE(spinUntil([] { return cell(7, 1) == "7" && quiet(); }));
    FormMultSetup->ButtonResetErrors->click();
    // The grid is cleared at once, before the link has sent anything. The 'u' and 'r' frames
    // follow, and the simulator's count for address 5 drops to 0.
    EXPECT_EQ(cell(7, 1), "0");
    ASSERT_TRUE(spinUntil(quiet));
    EXPECT_EQ(frames(), (QStringList{"u", "r"}));
    EXPECT_EQ(runner.withSim([](LoggerSim& sim) { return int(sim.logger().energy.meter(5)->errors); }), 0);

    // A log status of '1' stands for a logger that is not reset. The answerer only records whether
    // the parameter dialog was opened.
    MarlotModel->LogStatus = '1';
    bool opened = false;
    platform::ui::setModalAnswererForTesting([&opened](QDialog&) {
        opened = true;
        return int(QDialog::Rejected);
    });
    // Cleared so the one message counted below comes from the refused SetupChannels.
    messages.clear();
    FormMultSetup->StringGridMultChans->selectRow(1);
    FormMultSetup->SetupChannels();
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Meter Parameters may not be configured")) << messages[0].toStdString();
}

// Row 2 is the second meter, address 7, because row 0 holds the titles. The accepted input
// dialog's text must reach both the grid and that address's section in the logger's file.
TEST_F(EnergyWindowsTest, EditNameIsKeptInTheLoggersFile)
{
    connect();
    EnergyLogger->ShowMeterSetup();
    FormMultSetup->StringGridMultChans->selectRow(2);
    platform::ui::setModalAnswererForTesting([](QDialog& dialog) {
        static_cast<QInputDialog&>(dialog).setTextValue("Boiler");
        return int(QDialog::Accepted);
    });
    FormMultSetup->EditName();
    EXPECT_EQ(cell(0, 2), "Boiler");
    EXPECT_EQ(platform::IniFile(Core->MarlotsPath + "/E11852-0257.ini").readString("MultAddress7", "Name"), "Boiler");
}

// Checks three outcomes. Cancel restores the selection even after a box was ticked. OK with
// nothing changed sends nothing. OK after a real change sends exactly one 's' frame for meter slot
// 0.
TEST_F(EnergyWindowsTest, ParameterSelectionSendsOnlyAChangeAndCancelPutsTheSelectionBack)
{
    connect();
    EnergyLogger->ShowMeterSetup();
    ASSERT_TRUE(spinUntil(quiet));
    frames();
    // The bytes per scan and the selection are taken before the dialog, to prove that Cancel
    // restores both.
    const int bytesBefore = EnergyLogger->BytesPerScan();
    const auto selectedBefore = EnergyLogger->Meters[0].Selected;
    FormMultSetup->StringGridMultChans->selectRow(1);
    platform::ui::setModalAnswererForTesting([](QDialog& dialog) {
        FormMultChanSelect->ParamBoxes[20]->setChecked(true);
        EXPECT_TRUE(FormMultChanSelect->Changed);
        dialog.reject();
        return int(QDialog::Rejected);
    });
    FormMultSetup->SetupChannels();
    EXPECT_EQ(EnergyLogger->BytesPerScan(), bytesBefore);
    EXPECT_EQ(EnergyLogger->Meters[0].Selected, selectedBefore);

    platform::ui::setModalAnswererForTesting([](QDialog&) {
        // Parameter 0 is already logged by meter 5, so ticking it again leaves the selection
        // unchanged.
        FormMultChanSelect->SetRange(0, 0, true); // already ticked: no change
        FormMultChanSelect->ButtonOKClick();
        return int(QDialog::Accepted);
    });
    FormMultSetup->SetupChannels();
    ASSERT_TRUE(spinUntil(quiet));
    EXPECT_TRUE(frames().isEmpty());

    platform::ui::setModalAnswererForTesting([](QDialog&) {
        FormMultChanSelect->ParamBoxes[39]->setChecked(true);
        FormMultChanSelect->ButtonOKClick();
        return int(QDialog::Accepted);
    });
    FormMultSetup->SetupChannels();
    ASSERT_TRUE(spinUntil(quiet));
    // The single frame is the selection sent for slot 0, the first data byte 00, after parameter
    // 39 was ticked.
    EXPECT_EQ(frames(), QStringList{"s008101000080"});
}

// While the user's download reads the logger, each command of the energy windows asks the transfer guard before it
// changes its window: refused, it leaves every energy window showing what it showed (the grid's error counts, no
// search left running, the meters, the dialogs' entries, the logger's name), the logger receives none of it, and
// the user is told why once. Once the download has ended the same command, used again on the entries that
// stayed, is made.
TEST_F(EnergyWindowsTest, ACommandRefusedUnderADownloadLeavesItsWindowAsItWas)
{
    // Each command is given its name, the frame letter it sends when carried out, the entries a
    // user makes first, and the action itself. Both loops below run the commands in this order.
    const struct {
        const char* name;
        char letter; // the change the command makes
        std::function<void()> entries; // what the user chose before the command
        std::function<void()> command;
    } commands[] = {
        {"Reset Errors", 'r', [] {}, [] { FormMultSetup->ButtonResetErrors->click(); }},
        {"Parameter Selection", 's',
         [] {
             FormMultSetup->CurrentMeter = 0;
             FormMultChanSelect->Prepare();
             FormMultChanSelect->ParamBoxes[39]->setChecked(true);
             FormMultChanSelect->EditMultName->setText("Boiler");
         },
         [] { FormMultChanSelect->ButtonOKClick(); }},
        {"Open a setup", 'a', [] {}, [] { Core->OpenSetupFile(); }}, // made before the logger is renamed
        {"Logger Settings", 'y',
         [] {
             FormEnergySettings->FormShow();
             FormEnergySettings->EditName->setText("Site A");
         },
         [] { FormEnergySettings->ButtonOKClick(); }},
        {"Find", 'S',
         [] {
             FormMultSetup->ShowSearch(true);
             FormMultSetup->FromEdit->setText("1");
             FormMultSetup->ToEdit->setText("12");
         },
         [] { FormMultSetup->ButtonFindClick(); }},
    };
    // What the energy windows and the model behind them show.
    const auto shown = [] {
        QStringList texts;
        for (int row = 0; row < FormMultSetup->StringGridMultChans->rowCount(); ++row)
            for (int column = 0; column < FormMultSetup->StringGridMultChans->columnCount(); ++column)
                texts << cell(column, row);
        texts << QString::number(FormMultSetup->LabelChecking->isVisible()) << FormMultSetup->PanelNoMults->text()
              << QString::number(EnergyLogger->MeterCount) << MarlotModel->Name
              << QString::number(FormMain->MlSettings1->isEnabled()) << FormMain->windowTitle()
              << QString::number(FormMain->Close1->isEnabled())
              << QString::number(FormMultChanSelect->result()) << QString::number(FormEnergySettings->result());
        for (const MultStruct& meter : EnergyLogger->Meters) {
            texts << meter.Name << QString::number(meter.CommErrors);
            for (const bool selected : meter.Selected)
                texts << QString::number(selected);
        }
        return texts;
    };
    const QString told = "A download is under way. The Marlot can be changed once it has ended.";
    // Two runs large enough that the download is still reading when all the commands have been
    // tried. The test checks this afterwards through FileOpen.
    runner.withSim([](LoggerSim& sim) { SimRuns::setRuns(sim.logger(), 2, 20000); });
    connect();
    EnergyLogger->ShowMeterSetup();
    ASSERT_TRUE(spinUntil([] { return cell(7, 1) == "7" && quiet(); }));
    // A setup file is saved first, so Open a setup has a file to act on.
    Core->SetupDir = Core->SetupPath;
    Core->SetupFileName = "energy.dss";
    ASSERT_TRUE(EnergyLogger->SaveSetupFile());
    frames();
    FormDownload->DataFilePath = programFolder();
    platform::ui::setDialogAnswererForTesting([](const platform::ui::DialogRequest& request) {
        return platform::ui::DialogAnswer{true, request.fileName, {}, 0};
    });
    ASSERT_TRUE(Core->StartDownload(false));
    platform::ui::setDialogAnswererForTesting({});
    // Waits for the download dialog to be ready. The second wait lasts until the file is open and
    // more than the mini header has arrived, so the commands meet a download that is reading data.
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && quiet(); }));
    FormDownload->ButtonDownload->click(); // all runs
    ASSERT_TRUE(spinUntil([] {
        return FormDownload->FileOpen && FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength);
    }));
    // For each command the entries are made before the snapshot, so the snapshot holds them. The
    // state is compared right after the command. The message is then waited for, because it may
    // come later, and it must be the single text in told.
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        c.entries();
        const QStringList before = shown();
        messages.clear();
        c.command();
        EXPECT_EQ(shown(), before);
        ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages, QStringList{told});
    }
    EXPECT_TRUE(FormDownload->FileOpen) << "all were refused while the download ran";
    // The rest of the download may take long, so it gets up to 60000.
    ASSERT_TRUE(spinUntil([] { return !FormDownload->FileOpen && quiet(); }, 60000));
    EXPECT_TRUE(FormDownload->Completed);
    // Only the letters of changing commands are kept: S, W, r, s and y. None of them may have
    // reached the logger during the download.
    QStringList changes;
    for (const QString& frame : frames())
        if (QString("SWrsy").contains(frame[0]))
            changes << frame;
    EXPECT_EQ(changes, QStringList{});

    // Each command is run again without making its entries again. Exactly one frame with its
    // letter must reach the logger. For Find the 'W' probes are not counted, only the single 'S'.
    for (const auto& c : commands) {
        SCOPED_TRACE(std::string(c.name) + ", once the download has ended");
        messages.clear();
        c.command(); // the user's entries stayed for it

        // Also waits for the search label to hide, so a Find has finished before its frames are
        // counted.
        ASSERT_TRUE(spinUntil([] { return FormMultSetup->LabelChecking->isHidden() && quiet(); }));
        int made = 0;
        for (const QString& frame : frames())
            made += frame[0] == QChar(c.letter);
        EXPECT_EQ(made, 1) << messages.join('\n').toStdString();
    }
}

// The bytes in use are scans times 10 plus 9. With 10 bytes per scan the extra 9 bytes are less
// than one scan, so the time counts whole scans. 1008 scans of ten minutes make 10080 minutes, one
// week. 1458 scans make 14580 minutes, 243 hours, which is 1 week, 3 days and 3 hours.
TEST(ParameterSelection, TotalLoggingTimeTexts)
{
    const double tenMinutes = platform::encodeTime(0, 10, 0);
    struct Case {
        int scans;
        const char* text;
    };
    for (const Case& c : {Case{1008, "1 week, 0 Hrs, 0 Mins, 0 Secs."}, Case{1152, "1 week, 1 day, 0 Hrs, 0 Mins, 0 Secs."},
                          Case{138, "23 Hrs, 0 Mins, 0 Secs."}, Case{1458, "1 week, 3 Days, 3 Hrs, 0 Mins, 0 Secs."},
                          Case{3024, "3 Weeks, 0 Hrs, 0 Mins, 0 Secs."}, Case{7, "1 Hrs, 10 Mins, 0 Secs."}})
        EXPECT_EQ(TFormMultChanSelect::TotalLogTimeText(c.scans * 10 + 9, 10, tenMinutes), c.text) << c.scans;
    // With three bytes per scan the result is the error text instead of a time.
    EXPECT_EQ(TFormMultChanSelect::TotalLogTimeText(32000, 3, tenMinutes), "Error: No parameters have been selected");
}

// The grid has one column per meter and one row per logged parameter, below two title rows. Column
// 1 is meter 5, column 2 is meter 7 with no parameters, and column 3 is meter 11.
TEST_F(EnergyWindowsTest, MeterReadingsShowValuesAsTheyCome)
{
    connect();
    MultStruct& meter = EnergyLogger->Meters[0]; // logs parameters 0, 7 and 8
    meter.Name = "A meter with a long name";
    FormEnergyMeter->BuildGrid();
    QTableWidget* grid = FormEnergyMeter->StringGridMeter;
    ASSERT_EQ(grid->rowCount(), 2 + 4) << "0, 7 and 8 of meter 5, 9 of meter 11";
    // The long name widens meter 5's column beyond 100. Column 2 is for meter 7, which logs
    // nothing, and stays at 50.
    EXPECT_GT(grid->columnWidth(1), 100);
    EXPECT_EQ(grid->columnWidth(2), 50);

    // The value 1234.567 shows as "1234.57". A value of -1 shows "No Data" and -2 shows an empty
    // cell. A parameter a meter does not log stays empty.
    meter.Value[0] = 1234.567f;
    meter.Value[7] = 2.5f;
    meter.Value[8] = -1.0f;
    EnergyLogger->Meters[2].Value[9] = 3.0f;
    FormEnergyMeter->FillValues();
    const auto text = [grid](int row, int column) { return grid->item(row, column)->text(); };
    EXPECT_EQ(text(2, 1), "1234.57");
    EXPECT_EQ(text(3, 1), "2.5");
    EXPECT_EQ(text(4, 1), "No Data");
    EXPECT_EQ(text(5, 1), "") << "meter 5 does not log parameter 9";
    EXPECT_EQ(text(5, 3), "3");
    EXPECT_EQ(text(2, 3), "") << "meter 11 does not log parameter 0";
    meter.Value[8] = -2.0f;
    FormEnergyMeter->FillValues();
    EXPECT_EQ(text(4, 1), "") << "no reading yet";

    // With no parameter selected on either meter, no parameter rows are left.
    EnergyLogger->Meters[0].Selected.fill(false);
    EnergyLogger->Meters[2].Selected.fill(false);
    FormEnergyMeter->BuildGrid();
    EXPECT_EQ(grid->rowCount(), 2) << "the two title rows alone";
}

// The Meter command opens the readings and starts the requests; closing the window ends both.
TEST_F(EnergyWindowsTest, ClosingMeterReadingsStopsMetering)
{
    // The long interval keeps the timer from firing again during the test. "500" in row 2 is meter
    // 5's first reading from the simulator.
    connect();
    FormMain->MeterTimer->setInterval(60000);
    FormMain->Meter1Click();
    ASSERT_TRUE(FormEnergyMeter->isVisible());
    ASSERT_TRUE(spinUntil([] { return FormMain->MeterTimer->isEnabled() && quiet(); }));
    EXPECT_EQ(FormEnergyMeter->StringGridMeter->item(2, 1)->text(), "500");
    FormEnergyMeter->close();
    EXPECT_FALSE(FormEnergyMeter->Metering);
    EXPECT_FALSE(FormMain->MeterTimer->isEnabled());
}

// ---- Logger settings ----

class EnergySettingsTest : public EnergyWindowsTest {
protected:
    // The frames since the last call, each as its letter and its data as text.
    QStringList sent()
    {
        // Turns each frame's hex data back into Latin-1 text. "k" with the bytes of "08:00:00"
        // becomes "k08:00:00", and padding bytes become NUL characters.
        QStringList texts;
        for (const QString& frame : frames())
            texts << frame.left(1) + QString::fromLatin1(QByteArray::fromHex(frame.mid(1).toLatin1()));
        return texts;
    }

    // Makes the contact, drops its frames and shows the settings dialog, so sent() returns only
    // what the dialog sends.
    void showSettings()
    {
        connect();
        frames();
        FormEnergySettings->FormShow();
    }
};

// OK sends one batch of start time, start date, log interval, sample interval, mode, name and 'O'.
// Clock frames are left out unless Auto Set was used.
TEST_F(EnergySettingsTest, OkSendsTheBatchWithoutTheClockUnlessItChanged)
{
    showSettings();
    FormEnergySettings->EditName->setText("Site A");
    FormEnergySettings->ButtonOKClick();
    ASSERT_TRUE(spinUntil(quiet));
    // Integer arithmetic: 32000 / 13 = 2461 scans, times 13 = 31993 bytes, divided by 1000 = 31.
    // The mode record therefore reads "a0000" + "0031" + "0000".
    const int memory = 32000 / 13 * 13 / 1000; // the memory in use, in whole scans of 13 bytes
    const QStringList batch = sent();
    EXPECT_EQ(batch, (QStringList{"k08:00:00", "m16/03/24", "n00:10:00", "i00:00:00",
                                   QStringLiteral("a0000%1").arg(memory, 4, 10, QLatin1Char('0')) + "0000",
                                   "ySite A" + QString(14, QChar(0)), "O"}))
        << batch.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(FormEnergySettings->result(), QDialog::Accepted);

    // After Auto Set, the clock's 'j' and 'l' frames come first, then the rest of the batch in the
    // same order.
    FormEnergySettings->FormShow();
    FormEnergySettings->ButtonAutoSetClick();
    FormEnergySettings->ButtonOKClick();
    ASSERT_TRUE(spinUntil(quiet));
    QString letters;
    for (const QString& frame : sent())
        letters += frame.left(1);
    EXPECT_EQ(letters, "jlkmniayO");
}

// A logger that reported its log interval with a tenth of a second takes it in the 13-byte record of ten
// characters; the log interval box keeps its seconds at 00 whatever is put into it.
TEST_F(EnergySettingsTest, TheLogIntervalRecordFollowsTheDigitsTheLoggerReported)
{
    // The seconds typed into the log interval box are replaced by 00 at once. With FastDigits set
    // to 1, OK sends the interval with one decimal.
    showSettings();
    FormEnergySettings->EditLogInt->setText("01:30:45");
    EXPECT_EQ(FormEnergySettings->EditLogInt->displayText(), "01:30:00");
    MarlotModel->FastDigits = 1;
    FormEnergySettings->ButtonOKClick();
    ASSERT_TRUE(spinUntil(quiet));
    // Reads the raw 'n' data from the history, because frames() would give it as hex.
    const auto records = runner.withSim([](LoggerSim& sim) {
        QList<QByteArray> seen;
        for (const LoggerSim::Event& event : sim.history()) {
            if (event.kind == LoggerSim::Event::Kind::Frame && event.letter == 'n')
                seen << event.data;
        }
        return seen;
    });
    EXPECT_EQ(records, QList<QByteArray>{"01:30:00.0"});
}

// In the start delay boxes Enter is OK while OK may be pressed, Escape is Cancel, and only digits are typed.
TEST_F(EnergySettingsTest, TheDelayBoxesKeys)
{
    // Checks the keys in the delay boxes: only digits can be typed, Enter works only while OK is
    // enabled, and Escape cancels.
    connect();
    FormEnergySettings->show();
    QSpinBox* days = FormEnergySettings->CSpinEditDays;
    days->selectAll();
    // The letter and the minus sign are dropped, so only the 4 replaces the selected text.
    for (auto [key, typed] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_Minus, "-"}, {Qt::Key_4, "4"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(days, &press);
    }
    EXPECT_EQ(days->text(), "4");
    FormEnergySettings->ButtonOK->setEnabled(false);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(FormEnergySettings->CSpinEditMins, &enter);
    EXPECT_TRUE(FormEnergySettings->isVisible()) << "Enter is no way round a disabled OK";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(FormEnergySettings->CSpinEditHours, &escape);
    EXPECT_FALSE(FormEnergySettings->isVisible());
    EXPECT_EQ(FormEnergySettings->result(), QDialog::Rejected);

    FormEnergySettings->show();
    ASSERT_TRUE(FormEnergySettings->ButtonOK->isEnabled());
    days->selectAll();
    // 150 days are typed, above the box's range. Enter accepts the dialog, and reopening the
    // dialog shows 99.
    for (auto [key, typed] : {std::pair{Qt::Key_1, "1"}, {Qt::Key_5, "5"}, {Qt::Key_0, "0"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(days, &press);
    }
    QApplication::sendEvent(days, &enter);
    EXPECT_EQ(FormEnergySettings->result(), QDialog::Accepted);
    FormEnergySettings->FormShow();
    EXPECT_EQ(days->value(), 99) << "the typed 150 days, brought into the range before OK took it";
}

// Auto Set takes the PC's clock at OK for the logger's clock and the start, the start moved on by the delay.
TEST_F(EnergySettingsTest, AutoSetSendsTheClockAndTheDelayedStart)
{
    // The clock is fixed so the expected frames can be written out. It is reset right after OK, so
    // no later code sees it.
    platform::setClockForTesting([] { return platform::encodeDate(2025, 1, 2) + platform::encodeTime(10, 20, 30); });
    showSettings();
    FormEnergySettings->CSpinEditDays->setValue(1);
    FormEnergySettings->CSpinEditHours->setValue(2);
    FormEnergySettings->CSpinEditMins->setValue(3);
    FormEnergySettings->ButtonAutoSetClick();
    FormEnergySettings->EditName->setText("Site A");
    FormEnergySettings->ButtonOKClick();
    platform::setClockForTesting({});
    ASSERT_TRUE(spinUntil(quiet));
    const int memory = MarlotModel->TotalMemory / 13 * 13 / 1000; // the stop is where the whole memory is used
    const QStringList batch = sent();
    // The logger's clock is set to the fixed 10:20:30. The start is moved on by 2 hours and 3
    // minutes to 12:23:30, and its date is one day after the clock's date, because of the one-day
    // delay.
    EXPECT_EQ(batch, (QStringList{"j10:20:30", "l02/01/25", "k12:23:30", "m03/01/25", "n00:10:00", "i00:00:00",
                                   QStringLiteral("a0000%1").arg(memory, 4, 10, QLatin1Char('0')) + "0000",
                                   "ySite A" + QString(14, QChar(0)), "O"}))
        << batch.join(QStringLiteral(" | ")).toStdString();
}

// The memory the run needs, in thousands of bytes, as the four digits of the mode record (13 bytes a scan).
TEST_F(EnergySettingsTest, TheModeRecordCarriesTheMemoryForTheRun)
{
    // Each case sets the memory mode, the log interval, the duration and the stop, then reads the
    // four memory digits from the 'a' record.
    showSettings();
    using S = TFormEnergySettings;
    struct Case {
        int memMode;
        const char* log;
        int value;                 // Continuous: the duration
        S::DurationUnit unit;
        double stopAfterIntervals; // Stop When Full: the stop, in log intervals after the start
        int memory;                // AllOfIt: the total memory
    };
    constexpr int AllOfIt = -1;
    const double minute = platform::encodeTime(0, 1, 0);
    // With a log interval of one minute, one day is 1440 scans of 13 bytes, 18720 bytes. That
    // gives 18 thousands plus 1, so 19. Stopping 1000 minutes after the start needs 13000 bytes,
    // which gives exactly 13. Ten years exceeds the memory, so the total memory is used. A stop
    // before the start gives 0.
    for (const Case& c : {Case{1, "00:01:00", 1, S::Days, 0, 1440 * 13 / 1000 + 1}, Case{1, "00:01:00", 10, S::Years, 0, AllOfIt},
                          Case{0, "00:01:00", 0, S::Seconds, 1000, 13}, Case{0, "00:01:00", 0, S::Seconds, -5, 0}}) {
        FormEnergySettings->FormShow();
        FormEnergySettings->RadioMemMode->setItemIndex(c.memMode);
        FormEnergySettings->EditLogInt->setText(c.log);
        FormEnergySettings->CSpinEditDuration->setValue(c.value);
        FormEnergySettings->ComboBoxDuration->setCurrentIndex(c.unit);
        // The stop is counted in minutes from the model's start, so stopAfterIntervals counts
        // one-minute log intervals.
        const QDateTime stop = platform::toQDateTime(MarlotModel->StartDate + MarlotModel->StartTime
                                                     + c.stopAfterIntervals * minute);
        FormEnergySettings->DateTimePickerStopDate->setDate(stop.date());
        FormEnergySettings->DateTimePickerStopTime->setTime(stop.time());
        FormEnergySettings->ButtonOKClick();
        ASSERT_TRUE(spinUntil(quiet));
        const QStringList batch = sent();
        const auto mode = std::find_if(batch.begin(), batch.end(), [](const QString& f) { return f.startsWith('a'); });
        ASSERT_NE(mode, batch.end()) << c.memory;
        // Ten years exceeds the memory, so the record carries the total memory in thousands
        // instead.
        const int memory = c.memory == AllOfIt ? MarlotModel->TotalMemory / 1000 : c.memory;
        EXPECT_EQ(mode->mid(5, 4), QStringLiteral("%1").arg(memory, 4, 10, QLatin1Char('0')))
            << batch.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(mode->size(), 13) << "the letter and twelve bytes";
    }
}

// Each refused interval shows one message and sends nothing. Averaging with no sample interval is
// refused. So is a sample interval of 6 minutes, more than half the 10-minute log interval, and a
// zero log interval.
TEST_F(EnergySettingsTest, RefusedIntervalsSendNothing)
{
    showSettings();
    struct Case {
        int logMode;
        const char* log;
        const char* sample;
        const char* message;
    };
    for (const Case& c : {Case{1, "00:10:00", "00:00:00", "An averaging mode has been selected"},
                          Case{1, "00:10:00", "00:06:00", "The Sampling Interval must be no more than half"},
                          Case{0, "00:00:00", "00:00:00", "is not a valid time"}}) {
        messages.clear();
        FormEnergySettings->RadioLogMode->setItemIndex(c.logMode);
        FormEnergySettings->EditLogInt->setText(c.log);
        FormEnergySettings->EditScanInt->setText(c.sample);
        FormEnergySettings->ButtonOKClick();
        ASSERT_EQ(messages.size(), 1) << c.message;
        EXPECT_TRUE(messages[0].contains(c.message)) << messages[0].toStdString();
    }
    // The frames are checked only after all cases, so every refusal must have sent nothing.
    ASSERT_TRUE(spinUntil(quiet));
    EXPECT_TRUE(frames().isEmpty());
}

TEST_F(EnergySettingsTest, ChoosingAverageGivesASampleInterval)
{
    showSettings();
    // The sample interval box is enabled only in averaging mode. Choosing it fills in 00:05:00.
    EXPECT_FALSE(FormEnergySettings->EditScanInt->isEnabled());
    FormEnergySettings->RadioLogMode->setItemIndex(1);
    EXPECT_TRUE(FormEnergySettings->EditScanInt->isEnabled());
    EXPECT_EQ(FormEnergySettings->EditScanInt->displayText(), "00:05:00");

    // FormShow must enable the box even though the test disabled it first.
    MarlotModel->LogMode = '1'; // a logger that averages shows its sample interval ready to change
    FormEnergySettings->EditScanInt->setEnabled(false);
    FormEnergySettings->FormShow();
    EXPECT_TRUE(FormEnergySettings->EditScanInt->isEnabled());
    EXPECT_EQ(FormEnergySettings->EditScanInt->displayText(), "00:05:00");
}

// Status '3' locks the modes and OK. Status '1' still allows OK but not the log mode. A locked
// password disables OK on top of the status.
TEST_F(EnergySettingsTest, TheLogStatusAndTheLockDecideWhatMayChange)
{
    showSettings();
    MarlotModel->LogStatus = '3';
    FormEnergySettings->FormShow();
    EXPECT_FALSE(FormEnergySettings->RadioLogMode->isEnabled());
    EXPECT_FALSE(FormEnergySettings->RadioMemMode->isEnabled());
    EXPECT_FALSE(FormEnergySettings->ButtonOK->isEnabled());

    MarlotModel->LogStatus = '1';
    FormEnergySettings->FormShow();
    EXPECT_FALSE(FormEnergySettings->RadioLogMode->isEnabled());
    EXPECT_TRUE(FormEnergySettings->ButtonOK->isEnabled());
    // The password form is a global that is normally null. It is created only for this check, then
    // deleted and set back to null.
    FormPassword = new TFormPassword;
    FormPassword->ProtectionState = TFormPassword::Locked;
    FormEnergySettings->FormShow();
    EXPECT_FALSE(FormEnergySettings->ButtonOK->isEnabled());
    delete FormPassword;
    FormPassword = nullptr;
}

// A length in days is given as a whole number of one unit. Examples: 400 days is 1 year and 95
// days is 3 months, while 45 days stays 45 days. 21 days gives 3 weeks and 20 stays 20 days.
// Fractions of a day give minutes, hours or seconds. Zero days gives no duration at all.
TEST(EnergySettingsDuration, UnitsOfTheTotalMemory)
{
    using S = TFormEnergySettings;
    struct Case {
        double days;
        int value;
        S::DurationUnit unit;
    };
    for (const Case& c : {Case{400, 1, S::Years}, Case{45, 45, S::Days}, Case{95, 3, S::Months}, Case{21, 3, S::Weeks},
                          Case{20, 20, S::Days}, Case{90.0 / 1440, 90, S::Minutes}, Case{3.0 / 24, 3, S::Hours},
                          Case{30.0 / 86400, 30, S::Seconds}}) {
        const auto duration = S::DurationOf(c.days);
        ASSERT_TRUE(duration) << c.days;
        EXPECT_EQ(duration->value, c.value) << c.days;
        EXPECT_EQ(duration->unit, c.unit) << c.days;
    }
    EXPECT_FALSE(S::DurationOf(0));
}

} // namespace
