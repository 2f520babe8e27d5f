// The phone list and its entry dialog, offscreen; and a call to a networked logger chosen from the list,
// through the simulated modem.

#include "AutomatedContactScope.h"
#include "MainWindowFixture.h"
#include "ModemPtyRunner.h"
#include "SimRuns.h"
#include "TestEnvironment.h"
#include "kestrum/core/Startup.h"
#include "kestrum/core/TCore.h"
#include "platform/instance/SingleInstance.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/AutoLog.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/link/forms/TFormPhoneEdit.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/Registry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>
#include <QTreeWidget>

namespace {

using testing_env::spinUntil;

QStringList entryTexts(const QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* entry = list->topLevelItem(i);
        texts << entry->text(0) + '|' + entry->text(1) + '|' + TFormPhoneList::SerialOf(entry);
    }
    return texts;
}

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The program ended, with nothing asked, as the user's Exit or the system's request ends it; ended once the main
// window has closed.
struct ProgramEnd {
    explicit ProgramEnd(bool bySystem)
    {
        Core->Confirmations = false;
        FormUsers = &users; // the closing main window records a log-out when someone is logged in
        QObject::connect(FormMain, &TFormMain::Closed, &watch, [this] { ended = true; });
        bySystem ? FormMain->CloseOnSystemRequest() : void(FormMain->close());
    }
    ~ProgramEnd() { FormUsers = nullptr; }
    ProgramEnd(const ProgramEnd&) = delete;
    ProgramEnd& operator=(const ProgramEnd&) = delete;

    TFormUsers users;
    QObject watch;
    bool ended = false;
};

class PhoneListTest : public MainWindowFixture {
protected:
    void load(const QByteArray& content)
    {
        QFile file(FormPhoneList->FileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        FormPhoneList->LoadList();
    }

    static void select(int index) { FormPhoneList->ListViewPhone->setCurrentItem(FormPhoneList->ListViewPhone->topLevelItem(index)); }
};

TEST_F(PhoneListTest, TheListIsLoadedSortedAndRewrittenAtClose)
{
    EXPECT_EQ(FormPhoneList->FileName, programFile("Phonelist.txt"));
    EXPECT_EQ(FormPhoneList->ListViewPhone->topLevelItemCount(), 0) << "no file: an empty list";
    load("Head office\t0123456\r\n"
         "Plant\t555 1234\t12345\r\n"
         "Shed\t777\t42\r\n"
         "Barn\t888\t100\r\n"
         "Pier\t999\tab\r\n"
         "No tab at all\r\n"
         "Caf\xE9\t111\n");
    const QStringList loaded{"Head office|0123456|",   "Plant|555 1234|1234", "Shed|777|42", "Barn|888|100",
                             "Pier|999|0",             "|No tab at all|",     QString::fromUtf8("Café|111|")};
    EXPECT_EQ(entryTexts(FormPhoneList->ListViewPhone), loaded);

    FormPhoneList->ListViewPhoneColumnClick(TFormPhoneList::SerialColumn);
    EXPECT_EQ(entryTexts(FormPhoneList->ListViewPhone),
              QStringList({"|No tab at all|", QString::fromUtf8("Café|111|"), "Head office|0123456|", "Pier|999|0",
                           "Barn|888|100", "Plant|555 1234|1234", "Shed|777|42"}))
        << "entries without a serial first, serial texts byte by byte";
    FormPhoneList->ListViewPhoneColumnClick(TFormPhoneList::DescriptionColumn);
    EXPECT_EQ(entryTexts(FormPhoneList->ListViewPhone).mid(1, 3),
              QStringList({"Barn|888|100", QString::fromUtf8("Café|111|"), "Head office|0123456|"}));

    select(1);
    FormPhoneList->SpeedButtonDeleteClick();
    EXPECT_TRUE(messages.isEmpty()) << "deleting asks nothing";
    FormPhoneList->show();
    FormPhoneList->ButtonCloseClick();
    EXPECT_EQ(fileContent(FormPhoneList->FileName),
              "\tNo tab at all\r\nCaf\xE9\t111\r\nHead office\t0123456\r\nPier\t999\t0\r\nPlant\t555 1234\t1234\r\n"
              "Shed\t777\t42\r\n");
}

// Entries confirmed with OK while the list is open reach the file when the program ends, by the user's Exit
// and by the system alike.
TEST_F(PhoneListTest, EntriesConfirmedWithOKAreWrittenWhenTheProgramEnds)
{
    for (const bool bySystem : {false, true}) {
        SCOPED_TRACE(bySystem ? "system close" : "user's exit");
        load("Plant\t555\r\n");
        FormPhoneList->show();
        FormPhoneEdit->FillNew(1);
        FormPhoneEdit->EditDescription->setText("Site X");
        FormPhoneEdit->EditNumber->setText("5551234");
        FormPhoneEdit->ButtonOKClick();
        ASSERT_EQ(FormPhoneList->ListViewPhone->topLevelItemCount(), 2);
        const ProgramEnd end(bySystem);
        EXPECT_TRUE(end.ended);
        EXPECT_EQ(fileContent(FormPhoneList->FileName), "Plant\t555\r\nSite X\t5551234\r\n");
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        tearDownProgram();
        makeProgram();
    }
}

TEST_F(PhoneListTest, TheEntryDialogKeepsTheSerialAndNetworkBoxesTogether)
{
    load("Plant\t555\t12\r\n");
    FormPhoneEdit->FillNew(1);
    EXPECT_EQ(FormPhoneEdit->windowTitle(), "Edit New Phonelist Entry");
    EXPECT_FALSE(FormPhoneEdit->CheckBoxNetwork->isChecked());
    FormPhoneEdit->EditSerialNo->setText("7");
    EXPECT_TRUE(FormPhoneEdit->CheckBoxNetwork->isChecked()) << "a typed serial marks a networked logger";
    FormPhoneEdit->CheckBoxNetwork->setChecked(false);
    EXPECT_EQ(FormPhoneEdit->EditSerialNo->text(), "");

    FormPhoneEdit->ButtonOKClick();
    EXPECT_EQ(messages, QStringList{"You must enter a description and a phone number for each entry"});
    EXPECT_EQ(FormPhoneList->ListViewPhone->topLevelItemCount(), 1);

    // Line breaks and TABs would split the entry's line in the file.
    FormPhoneEdit->EditDescription->setText("Cold\tstore");
    FormPhoneEdit->EditNumber->setText("01\r\n23");
    FormPhoneEdit->EditSerialNo->setText("0042");
    FormPhoneEdit->ButtonOKClick();
    EXPECT_EQ(entryTexts(FormPhoneList->ListViewPhone), QStringList({"Plant|555|12", "Cold store|01  23|42"}));

    FormPhoneEdit->FillExisting(0);
    EXPECT_EQ(FormPhoneEdit->windowTitle(), "Edit Existing Phonelist Entry");
    EXPECT_TRUE(FormPhoneEdit->CheckBoxNetwork->isChecked());
    EXPECT_EQ(FormPhoneEdit->EditSerialNo->text(), "12");
    FormPhoneEdit->CheckBoxNetwork->setChecked(false);
    FormPhoneEdit->ButtonOKClick();
    EXPECT_EQ(entryTexts(FormPhoneList->ListViewPhone).first(), "Plant|555|");
}

TEST_F(PhoneListTest, KeysOpenTheDialogAndCommandsNeedASelection)
{
    load("Plant\t555\r\nShed\t777\r\n");
    int shown = 0;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == FormPhoneEdit) {
            ++shown;
            FormPhoneEdit->reject();
        }
    });
    answerer.start(5);
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    QApplication::sendEvent(FormPhoneList->ListViewPhone, &plus);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(FormPhoneEdit->Adding);
    EXPECT_EQ(FormPhoneEdit->Index, 2u) << "a new entry goes at the end";

    FormPhoneList->ListViewPhone->clearSelection();
    FormPhoneList->ListViewPhone->setCurrentItem(nullptr);
    for (QAction* command : {FormPhoneList->Edit2, FormPhoneList->Delete2, FormPhoneList->Connect1})
        command->trigger();
    EXPECT_EQ(messages, QStringList(3, "An Event needs to be selected for this operation"));
    EXPECT_EQ(FormPhoneList->ListViewPhone->topLevelItemCount(), 2);

    select(0);
    QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier);
    QApplication::sendEvent(FormPhoneList->ListViewPhone, &minus);
    EXPECT_EQ(entryTexts(FormPhoneList->ListViewPhone), QStringList{"Shed|777|"});
}

TEST_F(PhoneListTest, ConnectFollowsTheMainWindowsContactSwitches)
{
    FormComms->ModemFound = true;
    FormMain->DisableContactMenus();
    EXPECT_FALSE(FormPhoneList->ButtonConnect->isEnabled());
    EXPECT_FALSE(FormPhoneList->Connect1->isEnabled());
    FormMain->EnableContactMenus();
    EXPECT_TRUE(FormPhoneList->ButtonConnect->isEnabled());
    EXPECT_TRUE(FormPhoneList->Connect1->isEnabled());
    FormMain->EnterOfflineState();
    EXPECT_FALSE(FormPhoneList->ButtonConnect->isEnabled());
}

// The failure names the file and the reason; Retry writes again once there is room, Cancel keeps the old file.
TEST_F(PhoneListTest, AListThatCannotBeSavedIsToldWithRetry)
{
    load("Plant\t555\r\n");
    const QString blocked = programFile("blocked");
    QDir().mkpath(blocked);
    FormPhoneList->FileName = blocked;
    answer = MsgBoxStyle::IDCANCEL;
    EXPECT_FALSE(FormPhoneList->SaveList());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("Cannot write phone list file \"" + QDir::toNativeSeparators(blocked)
                                            + "\". "))
        << messages.first().toStdString();
    EXPECT_GT(messages.first().indexOf("directory", 0, Qt::CaseInsensitive), 0) << "the reason";
    EXPECT_EQ(messageFlags.first() & 0xF, MsgBoxStyle::MB_RETRYCANCEL);
    EXPECT_EQ(fileContent(programFile("Phonelist.txt")), "Plant\t555\r\n");

    TMsgBox::setAnswererForTesting([&](const QString&, const QString&, int) {
        QDir(blocked).removeRecursively(); // room is made while the box shows
        return MsgBoxStyle::IDRETRY;
    });
    EXPECT_TRUE(FormPhoneList->SaveList());
    EXPECT_EQ(fileContent(blocked), "Plant\t555\r\n");
}

// The system asks for the end while the Exit's failed write asks Retry or Cancel: the entries are tried once
// more, as nobody is left to retry, and the program ends either way.
TEST_F(PhoneListTest, ASystemCloseWhileTheExitsFailedWriteAsksTriesTheListOnceMore)
{
    for (const bool roomMade : {true, false}) {
        SCOPED_TRACE(roomMade ? "room made meanwhile" : "still no room");
        load("Plant\t555\r\n");
        const QString blocked = programFile("blocked");
        QDir().mkpath(blocked);
        FormPhoneList->FileName = blocked;
        FormPhoneList->show();
        FormPhoneEdit->FillNew(1);
        FormPhoneEdit->EditDescription->setText("Site X");
        FormPhoneEdit->EditNumber->setText("5551234");
        FormPhoneEdit->ButtonOKClick();
        Core->Confirmations = false;
        TFormUsers users; // the closing main window records a log-out when someone is logged in
        FormUsers = &users;
        const auto forgetUsers = qScopeGuard([] { FormUsers = nullptr; });
        int boxes = 0;
        TMsgBox::setAnswererForTesting([&](const QString&, const QString&, int) {
            ++boxes;
            if (roomMade)
                QDir(blocked).removeRecursively();
            FormMain->CloseOnSystemRequest();
            return MsgBoxStyle::IDCANCEL;
        });
        bool ended = false;
        QObject::connect(FormMain, &TFormMain::Closed, [&ended] { ended = true; });
        FormMain->close();
        EXPECT_TRUE(ended);
        EXPECT_EQ(boxes, 1) << "the second failure is told on standard error";
        EXPECT_EQ(fileContent(blocked), roomMade ? QByteArray("Plant\t555\r\nSite X\t5551234\r\n") : "<missing>");
        tearDownProgram();
        QFile::remove(blocked);
        makeProgram();
    }
}

TEST_F(PhoneListTest, ThePlaceAndColumnWidthsAreKeptUnderPositions)
{
    FormPhoneList->show(); // only the place of a window that was shown is kept
    FormPhoneList->ListViewPhone->setColumnWidth(TFormPhoneList::NumberColumn, 55);
    FormPhoneList->move(40, 30);
    tearDownProgram();
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TFormMain::PositionsKey), true));
        EXPECT_EQ(registry.readInteger("PhoneFormNumbCol", -1), 55);
        EXPECT_EQ(registry.readInteger("PhoneFormLeft", -1), 40);
        registry.writeInteger("PhoneFormDescCol", 150);
    }

    makeProgram();
    EXPECT_EQ(FormPhoneList->ListViewPhone->columnWidth(TFormPhoneList::DescriptionColumn), 150);
    EXPECT_EQ(FormPhoneList->ListViewPhone->columnWidth(TFormPhoneList::NumberColumn), 55);
    EXPECT_EQ(FormPhoneList->x(), 40);
}

// Connect puts the entry into the contact wizard and dials it; the networked logger behind the simulated
// modem answers to its serial number. Every end of a call leaves the modem on hook.
class PhoneListCallTest : public PhoneListTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(modem.start()) << modem.errorString().toStdString();
        modem.logger().withSim([](LoggerSim& sim) { sim.setNetwork({3, 17}); });
        MainWindowFixture::SetUp();
        prepareModem();
        QObject::connect(&namer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<TFormType*>(QApplication::activeModalWidget())) {
                dialog->EditType->setText("Remote");
                dialog->accept();
            }
        });
        namer.start(10);
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        modem.stop();
    }

    static void prepareModem()
    {
        FormComms->Link.Settings.CommandGap = 2;
        FormComms->Link.Settings.WakeRetryPause = 30;
        FormComms->Link.Settings.SettleDelay = 10;
        ASSERT_TRUE(FormComms->InitModem());
        FormComms->ModemFound = true;
    }

    static bool idle()
    {
        return FormMain->VisiblePanel() == FormMain->StartPanel && Core->ConnectionMode == 0
               && !FormComms->Link.ThreadRunning();
    }

    // Contact > Automated..., via Modem, with the networked logger 17; during runs once the contact's window
    // shows. The contact has ended once the program is idle.
    void contactAutomatically(const std::function<void()>& during)
    {
        platform::ui::setModalAnswererForTesting([&during](QDialog& dialog) {
            if (&dialog == FormAuto) {
                if (during)
                    during();
                spinUntil([] { return FormAuto->ContactEnded; }, 60000);
            }
            return int(QDialog::Rejected);
        });
        FormMain->Automated1Click();
        FormMain->RadioModem->setChecked(true);
        FormMain->EditTelephone->setText("5551234");
        FormMain->CheckNetwork->setChecked(true);
        FormMain->ComboSerial->setEditText("17");
        FormMain->ButtonNext2Click();
        ASSERT_TRUE(spinUntil([] { return FormAuto->ContactEnded && idle(); }, 60000))
            << "step " << FormAuto->Step << "\n" << autoLogLines().join('\n').toStdString();
    }

    bool modemOnHook() { return modem.withModem([](ModemFront& front) { return front.onHook(); }); }

    void beforeWindows() override
    {
        writeSetting("ModemDevice", modem.devicePath());
        // Every reply comes: time-outs long enough that a busy machine's late one is not taken for silence.
        writeSetting("NormalTimeout", 1000);
        writeSetting("ModemTimeout", 1000);
        writeSetting("WakeUpRetries", 2);
        writeSetting("CommandRetries", 2);
        writeSetting("ModemReplyTimeout", 5000);
        writeSetting("ModemDialTimeout", 30000);
        writeSetting("ModemGuardTime", 80);
        writeSetting("NetworkRecoveryTime", 40);
    }

    ModemPtyRunner modem;
    QTimer namer;
};

// A second copy's contact request while the call is being dialled waits, says so, and is made once the call is
// connected: the call is dialled once and never hung up under the user. Two requests that waited together behind
// a question, once connected, are each made in turn: the first starts the connected state's download, which holds
// the second until it has ended, instead of dropping it. A request that comes while the user is in a step of the
// contact wizard, however it was reached, finds the program as a second copy does and waits until the user has
// started their contact: it never dials the number half typed. Made while the user's contact is connected, each
// request is a download of the connected logger, and the log says so.
TEST_F(PhoneListCallTest, RequestsThatWaitAreMadeInTurn)
{
    struct Row {
        const char* state;
        int requests;
        // Puts the program in the state; the requests come while it holds, and then it is left.
        std::function<void(const std::function<void()>& requests)> enter;
        QStringList firstReasons; // what each request says first that it waits for
    };
    QDialog question;
    question.setModal(true);
    const auto connectedAndIdle = [] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); };
    const auto connectFromPhoneList = [this] {
        FormPhoneList->show();
        select(0);
        FormPhoneList->Connect1->trigger();
    };
    // Step 2 of the wizard as the user fills it in: via Modem, the networked logger, the number typed in two parts
    // with the requests between them, and Next.
    const auto dialAsTyped = [](const std::function<void()>& requests) {
        FormMain->RadioModem->click();
        FormMain->CheckNetwork->setChecked(true);
        FormMain->ComboSerial->setEditText("17");
        FormMain->EditTelephone->clear();
        QTest::keyClicks(FormMain->EditTelephone, "0987");
        if (requests)
            requests();
        QTest::keyClicks(FormMain->EditTelephone, "654");
        FormMain->ButtonNext2->click();
    };
    const QString inWizard = "the contact the user is setting up in the contact wizard is started or left.";
    const Row rows[] = {
        {"the call dialled", 1, [&](const std::function<void()>& requests) {
             connectFromPhoneList();
             ASSERT_TRUE(FormComms->CallMade) << "dialling";
             requests();
         }, {"the contact being made is connected or has failed."}},
        {"a question open, connected", 2, [&](const std::function<void()>& requests) {
             connectFromPhoneList();
             ASSERT_TRUE(spinUntil(connectedAndIdle, 60000));
             question.show();
             requests();
             question.hide();
         }, {"the question or dialog now open is answered.", "the question or dialog now open is answered."}},
        {"Contact > Modem..., the number half typed", 1, [&](const std::function<void()>& requests) {
             FormMain->Modem1Click();
             dialAsTyped(requests);
         }, {inWizard}},
        {"Contact > Direct with a networked logger, then via Modem", 1, [&](const std::function<void()>& requests) {
             MarlotModel->Network = 1;
             FormMain->Direct1Click();
             ASSERT_EQ(FormMain->VisiblePanel(), FormMain->PanelConnectMethod);
             dialAsTyped(requests);
         }, {inWizard}},
        {"Contact Wizard, step 1", 1, [&](const std::function<void()>& requests) {
             FormMain->ContactWizard1Click();
             FormMain->RadioManual->click();
             requests();
             FormMain->ButtonNext1->click();
             dialAsTyped({});
         }, {inWizard}},
        {"Contact Wizard, step 2, the number half typed", 1, [&](const std::function<void()>& requests) {
             FormMain->ContactWizard1Click();
             FormMain->RadioManual->click();
             FormMain->ButtonNext1->click();
             dialAsTyped(requests);
         }, {inWizard}},
        {"Contact > Automated..., then back to a manual contact", 1, [&](const std::function<void()>& requests) {
             FormMain->Automated1Click();
             requests();
             FormMain->ButtonPrev2->click();
             FormMain->RadioManual->click();
             FormMain->ButtonNext1->click();
             dialAsTyped({});
         }, {inWizard}},
    };
    modem.logger().withSim([](LoggerSim& sim) { SimRuns::setRuns(sim.logger(), 1, 30); });
    // The far end answers late enough that a request comes while the call is dialled.
    modem.withModem([](ModemFront& front) { front.setDialDelayMs(2000); });
    FormAuto->CreateAutoLog = true;
    Core->Confirmations = false;
    int calls = 0;
    load("Remote store\t0987654\t17\r\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        QFile::remove(AutoLog::Path());
        const QString lockName = "modem call " + QString::number(QCoreApplication::applicationPid());
        SingleInstance first(lockName);
        ASSERT_TRUE(first.claim());
        Startup::takeRequestsOfOtherCopies(first);
        // The made requests: the mode each found, and whether a download was under way then.
        QList<std::pair<int, bool>> made;
        first.setDispatcher([&](int message) {
            if (message != WM_EXTERNAL_AUTOMATION)
                return;
            made.append({Core->ConnectionMode, FormDownload->DownloadUnderWay()});
            FormMain->Dispatch(message);
        });
        QStringList told; // what the requests wait for, in the order told
        QObject::connect(&first, &SingleInstance::messageWaits, [&](int, const QString& until) { told << until; });
        std::vector<std::unique_ptr<QLocalSocket>> copies;
        // Each request as a second copy makes it: the program's window found by its title, then the request.
        row.enter([&] {
            for (int request = 0; request < row.requests; ++request) {
                copies.push_back(std::make_unique<QLocalSocket>());
                QLocalSocket& copy = *copies.back();
                copy.connectToServer(SingleInstance::socketPath(lockName));
                copy.write(QByteArray("FIND ") + TFormMain::Title + "\n");
                copy.write(QByteArray::number(WM_EXTERNAL_AUTOMATION) + "\n");
                ASSERT_TRUE(spinUntil([&] { return copy.bytesAvailable() >= 4; })) << "not told it waits";
                EXPECT_EQ(copy.readLine(), "1\n") << "the program's window was not found";
            }
        });
        ASSERT_TRUE(spinUntil([&] { return made.size() == row.requests; }, 60000)) << messages.join('\n').toStdString();
        ASSERT_TRUE(spinUntil([] { return !FormDownload->DownloadUnderWay() && !FormComms->Link.ThreadRunning(); },
                              60000));
        for (int request = 0; request < row.requests; ++request)
            EXPECT_EQ(made[request], std::make_pair(2, false)) << "made while the call was dialled or a download ran";
        EXPECT_EQ(told.mid(0, row.requests), row.firstReasons) << "each request says as it comes that it waits";
        if (row.requests > 1)
            EXPECT_TRUE(told.contains("the download under way has ended.")) << told.join('\n').toStdString();
        QFile log(AutoLog::Path());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        EXPECT_FALSE(logged.contains("The contact was not made")) << logged.toStdString();
        EXPECT_EQ(logged.count("The request was made as a download of the connected Marlot, without the automated "
                               "contact's export and program."),
                  row.requests)
            << logged.toStdString();
        ++calls;
        EXPECT_EQ(modem.withModem([](ModemFront& front) { return front.dialled(); }),
                  QList<QByteArray>(calls, "0987654"))
            << "a request dialled, or dialled what the user was typing";
        FormMain->Disconnect1Click();
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 0 && !FormComms->Link.ThreadRunning(); }, 60000));
    }
}

// A contact the command line started ends its program however it ends, also when its call cannot even be
// dialled: nobody may be there to take the program over.
TEST_F(PhoneListCallTest, ACommandLineContactWhoseCallIsNeverDialledEndsTheProgram)
{
    // The close is asked for and kept from going further: this fixture has no program to end.
    struct CloseWatch : QObject {
        bool asked = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Close)
                return false;
            asked = true;
            event->ignore();
            return true;
        }
    } closeWatch;
    FormMain->installEventFilter(&closeWatch);
    TCore::setParametersForTesting(QStringList{"/AUTO_MODEM:"});
    Core->ProcessCommandLine();
    TCore::setParametersForTesting(std::nullopt);
    FormMain->removeEventFilter(&closeWatch);
    EXPECT_FALSE(FormComms->CallMade);
    EXPECT_TRUE(closeWatch.asked) << "the program stays for nobody";
}

TEST_F(PhoneListCallTest, ConnectDialsTheEntryAndReachesTheNetworkedLogger)
{
    load("Office\t0123456\r\nRemote store\t0987654\t17\r\n");
    FormPhoneList->show();
    select(1);
    FormPhoneList->Connect1->trigger();
    EXPECT_FALSE(FormPhoneList->isVisible());
    EXPECT_TRUE(FormMain->RadioModem->isChecked());
    EXPECT_EQ(FormMain->EditTelephone->text(), "0987654");
    EXPECT_TRUE(FormMain->CheckNetwork->isChecked());
    EXPECT_EQ(MarlotModel->NetworkAddress, 17u);

    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }, 60000))
        << messages.join('\n').toStdString();
    EXPECT_EQ(modem.withModem([](ModemFront& front) { return front.dialled(); }), QList<QByteArray>{"0987654"});
    // One wake string: the select after it is answered at once, with nothing of the modem's ahead of the reply.
    modem.logger().withSim([](LoggerSim& sim) {
        EXPECT_GE(sim.countFrames('z'), 1);
        EXPECT_EQ(sim.countWakes(), 1);
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// However an automated contact over the modem ends, the modem is back on hook by the time the program is idle,
// so that the next contact's call finds it free: contacts one after the other all complete. Each row begins
// with a modem on hook.
TEST_F(PhoneListCallTest, EveryEndOfAnAutomatedModemContactLeavesTheModemOnHook)
{
    const AutomatedContactScope automated;
    FormExport->AutoExport = false;
    const auto silentLogger = [this] {
        modem.logger().withSim([](LoggerSim& sim) { sim.faults().add({SimFault::Silence, 0, 0, -1}); });
    };
    const auto escapeOnceConnected = [] {
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 || FormAuto->ContactEnded; }, 60000));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(FormAuto, &escape);
    };
    const struct {
        const char* end;
        int contacts;
        std::function<void()> before;
        std::function<void()> during;
        QString lastLine;
    } ends[] = {
        {"its last step", 1, {}, {}, " Connection closed. All done."},
        {"a failure after CONNECT", 1, silentLogger, {}, " Connection failed."},
        {"Escape", 1, {}, escapeOnceConnected, " Automated Contact aborted by user."},
        {"its last step, twice in a row", 2, {}, {}, " Connection closed. All done."},
    };
    for (const auto& row : ends) {
        SCOPED_TRACE(row.end);
        modem.withModem([](ModemFront& front) { front = ModemFront(); });
        modem.logger().withSim([](LoggerSim& sim) { sim.faults().clear(); });
        if (row.before)
            row.before();
        for (int contact = 1; contact <= row.contacts; ++contact) {
            SCOPED_TRACE(contact);
            QFile::remove(AutoLog::Path());
            contactAutomatically(row.during);
            const QString log = autoLogLines().join('\n');
            EXPECT_TRUE(log.contains(row.lastLine)) << log.toStdString();
            EXPECT_EQ(modem.withModem([](ModemFront& front) { return front.dialled().size(); }), contact);
            EXPECT_TRUE(modemOnHook());
            EXPECT_EQ(modem.withModem([](ModemFront& front) { return front.hangUps(); }), contact);
        }
    }
}

// The program's end, asked for by the user or by the system, hangs up the call it has up.
TEST_F(PhoneListCallTest, TheProgramsEndHangsUpTheCall)
{
    for (const bool bySystem : {false, true}) {
        SCOPED_TRACE(bySystem ? "system close" : "user's exit");
        modem.withModem([](ModemFront& front) { front = ModemFront(); });
        load("Remote store\t0987654\t17\r\n");
        select(0);
        FormPhoneList->Connect1->trigger();
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }, 60000))
            << messages.join('\n').toStdString();
        const ProgramEnd end(bySystem);
        ASSERT_TRUE(spinUntil([&end] { return end.ended; }, 60000));
        EXPECT_TRUE(modemOnHook());
        EXPECT_EQ(modem.withModem([](ModemFront& front) { return front.hangUps(); }), 1);
        tearDownProgram();
        makeProgram();
        prepareModem();
    }
}

} // namespace
