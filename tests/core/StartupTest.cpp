/*
 * Runs the whole program through Startup::run and checks its steps, its globals and its stored
 * settings. A step observer records each named step; at chosen steps a test acts, for example by
 * closing the main window at "message loop", throwing while a window is created, or limiting file
 * size from "delete MarlotModel" on. The fixture points the program at its folder, clears the
 * settings key and installs a message box answerer that records each text. Because run makes and
 * deletes the globals such as Core, FormMain and MarlotModel, later tests rely on them being null
 * again; a test that stops run early deletes them itself.
 */
#include "CoreTestSupport.h"
#include "FileSizeLimit.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "kestrum/core/Startup.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QMessageBox>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// Windows in the order Startup creates them. The expected step list puts "create " before each
// name in this order and "destroy " before each in reverse, so a new window must be added at its
// creation position.
const QStringList StartupWindows{
    "TFormMain",        "TFormGraphView",    "TFormAuto",           "TFormChannelEdit", "TFormChannels",
    "TFormComms",       "TFormCR",           "TFormDebug",          "TFormDownload",    "TFormEUHelper",
    "TFormExport",      "TFormInfo",         "TFormMetering",       "TFormPhoneEdit",   "TFormPhoneList",
    "TFormMlSettings",  "TFormView",         "TFormAlarms",         "TFormAlarmEdit",   "TSelectChansForm",
    "TFormDATView",     "TFormEditThreshold", "TFormGraphSetup",    "TFormThresholds",  "TRangeEditorForm",
    "TFormShowReadings", "TFormPassword",    "TFormMeterGraph",     "TFormEditNotes",   "TFormTxRelAndBat",
    "TFormEnterNote",   "TFormDeleteRange",  "TFormMemUtils",       "TFormMultChanSelect", "TFormEnergyMeter",
    "TFormMultSetup",   "TFormEnergySettings", "TFormCalendar",     "TFormUsers",       "TFormLogin",
    "TFormAudit",
};

// qApp must be a platform::ui::Application, because qobject_cast gives null for any other type and
// the result is dereferenced.
platform::ui::Application& application() { return *qobject_cast<platform::ui::Application*>(qApp); }

// Keeps the order of names: prefixed("create ", {"TFormMain", "TFormAuto"}) gives {"create
// TFormMain", "create TFormAuto"}.
QStringList prefixed(const QString& prefix, const QStringList& names)
{
    QStringList result;
    for (const QString& name : names)
        result << prefix + name;
    return result;
}

// Each test starts from a cleared settings key and with every message box answered OK and recorded
// in messages.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core_testing::useProgramFolder();
        core_testing::clearKestrumKey();
        // Answering IDOK lets any box the program shows return at once without a user, and its
        // text stays available for the checks.
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int) {
            messages << text;
            return MsgBoxStyle::IDOK;
        });
    }
    void TearDown() override
    {
        // Removed first, since the answerer captures this fixture, which goes once the test ends.
        TMsgBox::setAnswererForTesting({});
        core_testing::clearKestrumKey();
    }

    // Runs the program; at the message loop the main window is closed, as the user would.
    int runProgram(std::function<void(const QString&)> atStep = {})
    {
        // The observer records every step, then passes it to the test's atStep before queueing its
        // own close. As a result, anything atStep queues at "message loop" runs before the main
        // window closes.
        Startup startup(application());
        startup.setStepObserver([&](const QString& step) {
            steps << step;
            if (atStep)
                atStep(step);
            if (step == "message loop")
                QTimer::singleShot(0, [this] {
                    mainWindowShown = FormMain->isVisible();
                    Core->Confirmations = false;
                    FormMain->close();
                });
        });
        return startup.run();
    }

    QStringList steps;
    QStringList messages;
    bool mainWindowShown = false;
};

TEST_F(StartupTest, MakesAndDeletesEverythingInItsOrder)
{
    // Services and models come first, then the windows, then the start of answering other copies,
    // the password, the status window and the command line. After the loop the services are
    // deleted and the windows destroyed last, newest first.
    const QStringList expected = QStringList{"make Langs", "make MsgBox", "make Core", "single instance",
                                             "make MarlotModel", "make EnergyLogger", "initialise application",
                                             "show splash"}
                                 + prefixed("create ", StartupWindows)
                                 + QStringList{"answer other copies", "protection password", "refresh status window", "free splash",
                                               "process command line", "message loop", "delete MarlotModel",
                                               "delete Core", "delete MsgBox", "delete Langs",
                                               "delete EnergyLogger"}
                                 + prefixed("destroy ", QStringList(StartupWindows.rbegin(), StartupWindows.rend()));
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(mainWindowShown);
    EXPECT_TRUE(messages.isEmpty());
    // run deletes every global it made and sets it back to null.
    EXPECT_EQ(Langs, nullptr);
    EXPECT_EQ(MsgBox, nullptr);
    EXPECT_EQ(Core, nullptr);
    EXPECT_EQ(MarlotModel, nullptr);
    EXPECT_EQ(FormMain, nullptr);
}

// An entry that is no number (Add Threshold's level, the preferences' rows) is reported in an error box that
// carries the program's title, as every other box does.
TEST_F(StartupTest, ErrorBoxesOfHandlersCarryTheProgramTitle)
{
    QString caption;
    runProgram([&caption](const QString& step) {
        if (step != "message loop")
            return;
        // With no reporter set, showException shows a real box, which driveNextModal catches;
        // afterwards a reporter that fails the test is put back.
        platform::ui::Application::setExceptionReporterForTesting({});
        testing_env::driveNextModal<QMessageBox>([&caption](QMessageBox& box) {
            caption = box.windowTitle();
            box.close();
        });
        platform::ui::Application::showException(QStringLiteral("'abc' is not a valid integer value"));
        platform::ui::Application::setExceptionReporterForTesting(
            [](const QString& message) { ADD_FAILURE() << "Exception in a handler: " << message.toStdString(); });
    });
    EXPECT_EQ(caption, "Corvane Kestrum Plus");
}

TEST_F(StartupTest, ServicesAndModelsExistBeforeTheWindowsThatUseThem)
{
    int checked = 0;
    runProgram([&](const QString& step) {
        // Three checks in all: two window steps and "process command line". The count at the end
        // proves that each of those steps was reached.
        if (step == "create TFormMain" || step == "create TFormComms") {
            EXPECT_TRUE(Langs && MsgBox && Core && MarlotModel) << step.toStdString();
            ++checked;
        }
        if (step == "process command line") {
            EXPECT_NE(FormMain, nullptr);
            EXPECT_NE(FormComms, nullptr);
            ++checked;
        }
    });
    EXPECT_EQ(checked, 3);
}

// The model's decoders and the comms window's offline processor reach the program through one reply host:
// offline, a bad clock setting is reported with the offline text, and an unknown command in a box.
TEST_F(StartupTest, TheModelAndTheCommsWindowReachTheProgramThroughItsReplyHost)
{
    runProgram([](const QString& step) {
        if (step != "message loop")
            return;
        // With ConnectionMode set to 1, queued commands go to the offline processor. The bad clock
        // string for 'j' and the unknown 'Z' each give one message, recorded in that order; the
        // mode goes back to 0 before the main window closes.
        Core->ConnectionMode = 1;
        const QByteArray badTime = "25:00:00";
        MarlotModel->QueueCommand('j', int(badTime.size()), reinterpret_cast<const uint8_t*>(badTime.constData()), false);
        MarlotModel->QueueCommand('Z', 0, nullptr, true);
        Core->ConnectionMode = 0;
    });
    EXPECT_EQ(messages, (QStringList{"Pseudo-Marlot returned invalid real time",
                                     "An inappropriate command has been sent to the Pseudo-Marlot ('Z')"}));
}

TEST_F(StartupTest, ANormalExitStoresTheSettingsAndFullPathFromTheSecondStartOn)
{
    runProgram();
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
    for (const char* value : {"Language", "RoundingIndex", "SetupPath", "MarlotsPath", "PromptForRunText",
                              "KeepAsleep", "Confirmations"})
        EXPECT_TRUE(registry.valueExists(value)) << value;
    // The first run writes FullPath only if the key already existed when the main window was made,
    // so it is expected only after the second run.
    EXPECT_FALSE(registry.valueExists("FullPath")) << "the key did not exist when the main window was made";

    runProgram();
    ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
    EXPECT_EQ(registry.readString("FullPath"), QCoreApplication::applicationFilePath());
}

// What the program stores as it ends goes to the store in one write. A store that cannot take it is told once,
// with its file and the reason, to the user who ended the program; when the system ends it nobody is asked and
// the failure goes to standard error.
TEST_F(StartupTest, SettingsTheEndCannotStoreAreToldOnceToTheUserAndNeverAskedAtASystemClose)
{
    // The text expected in the box or on standard error, naming the store's own file.
    const QString failure = "Cannot write settings file \"" + platform::Registry::storeFile() + "\". File too large";
    for (const bool systemClose : {false, true}) {
        SCOPED_TRACE(systemClose ? "system close" : "user's exit");
        core_testing::clearKestrumKey();
        messages.clear();
        QList<int> flags;
        // Cancel declines the retry, so the end gives up after the single box.
        TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int shownFlags) {
            messages << text;
            flags << shownFlags;
            return MsgBoxStyle::IDCANCEL;
        });
        std::optional<FileSizeLimit> fullDisk;
        // Static because the message handler below must be a lambda without captures, so it
        // converts to a QtMessageHandler function pointer.
        static QStringList warnings; // standard error, which a full disk could not hold in a file
        warnings.clear();
        const QtMessageHandler previousHandler = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        runProgram([&](const QString& step) {
            if (step == "message loop" && systemClose)
                QTimer::singleShot(0, [] { FormMain->CloseOnSystemRequest(); });
            // From "delete MarlotModel" on, after the loop has ended, file size is limited, so the
            // single write of settings at the end fails with "File too large".
            if (step == "delete MarlotModel")
                fullDisk.emplace(0);
        });
        // Restored before the checks, so later output is not collected into the static list.
        qInstallMessageHandler(previousHandler);
        fullDisk.reset();
        const QString standardError = warnings.join('\n');
        if (systemClose) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_TRUE(standardError.contains(failure)) << standardError.toStdString();
        } else {
            EXPECT_EQ(messages,
                      QStringList{failure + "\n\nThe window places and settings of this session are not kept."});
            EXPECT_EQ(flags, QList<int>{MsgBoxStyle::MB_RETRYCANCEL | MsgBoxStyle::MB_ICONERROR});
        }
        platform::Registry registry;
        // Confirmations is missing from the store, which shows that none of the end's settings
        // reached it.
        EXPECT_FALSE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey))
                     && registry.valueExists("Confirmations"));
    }
    TMsgBox::setAnswererForTesting({}); // it answers with what this test holds
}

// The system's request to end (a logout's SIGTERM) while the user's exit asks about settings the store cannot
// take answers the question: the program ends without them.
TEST_F(StartupTest, ASystemCloseEndsTheProgramWhileItsEndAsksAboutUnstoredSettings)
{
    // Without an answerer a real QMessageBox shows, which driveNextModal gets hold of.
    TMsgBox::setAnswererForTesting({});
    bool asked = false;
    bool boxOutlivedTheRequest = false;
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        ::raise(SIGTERM);
        // The SIGTERM must close the open box. If it is still visible after the spin, Cancel is
        // clicked so that run returns and the expectation fails.
        boxOutlivedTheRequest = !testing_env::spinUntil([&box] { return !box.isVisible(); });
        if (boxOutlivedTheRequest)
            box.button(QMessageBox::Cancel)->click(); // so that the test goes on, and fails
    });
    std::optional<FileSizeLimit> fullDisk;
    runProgram([&](const QString& step) {
        if (step == "delete MarlotModel")
            fullDisk.emplace(0);
    });
    fullDisk.reset();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(boxOutlivedTheRequest);
}

// A lock left unlocked at the last exit asks for the password at the next start; the state goes back to the
// store at the end.
TEST_F(StartupTest, AnUnlockedSettingsLockAsksForItsPasswordAtTheNextStart)
{
    // The ini file supplies the default password that the prompt accepts.
    QFile ini(core_testing::programFolder() + "/Kestrum.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Security]\r\nDefaultProtectionPassword=9081726\r\n");
    ini.close();
    // ProtectionState starts at 2 each time. Cancel with an empty entry leaves it at 1, and the
    // right password leaves it at 2.
    for (const auto& [typed, expected] : {std::pair{"", 1}, std::pair{"9081726", 2}}) {
        core_testing::clearKestrumKey();
        {
            platform::Registry registry;
            registry.openKey(QString::fromLatin1(TCore::SettingsKey), true);
            registry.writeInteger("ProtectionState", 2);
        }
        bool asked = false;
        int stateAfterPrompt = -1;
        runProgram([&](const QString& step) {
            if (step == "protection password")
                QTimer::singleShot(0, [&, typed = QString(typed)] {
                    // The prompt counts as asked only if the password form is the active modal
                    // window when the queued call runs.
                    asked = QApplication::activeModalWidget() == FormPassword;
                    FormPassword->EditEnterPassword->setText(typed);
                    typed.isEmpty() ? FormPassword->ButtonCancelClick() : FormPassword->ButtonOKClick();
                });
            if (step == "refresh status window")
                stateAfterPrompt = FormPassword->ProtectionState;
        });
        EXPECT_TRUE(asked);
        EXPECT_EQ(stateAfterPrompt, expected) << typed;
        platform::Registry registry;
        registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey));
        // Read back after run, which shows that the end wrote the state the prompt left.
        EXPECT_EQ(registry.readInteger("ProtectionState"), expected) << typed;
    }
}

TEST_F(StartupTest, AnExceptionIsShownAndEndsTheProgramWithoutSaving)
{
    QStringList shown;
    // Collects the shown text instead of failing the test.
    platform::ui::Application::setExceptionReporterForTesting([&](const QString& text) { shown << text; });
    const int exitCode = runProgram([](const QString& step) {
        // Thrown while windows are still being created, before any service is deleted.
        if (step == "create TFormCR")
            throw std::runtime_error("Out of window handles");
    });
    platform::ui::Application::setExceptionReporterForTesting(
        [](const QString& text) { ADD_FAILURE() << "Exception in a handler: " << text.toStdString(); });

    // run still returns 0 after showing the exception.
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(shown, QStringList{"Out of window handles"});
    EXPECT_FALSE(steps.contains("message loop"));
    EXPECT_TRUE(steps.filter("delete ").isEmpty());
    // Windows made before the throw are destroyed newest first, so TFormMain goes last; no "delete
    // " step runs.
    EXPECT_EQ(steps.last(), "destroy TFormMain") << "the windows made so far still go";
    EXPECT_EQ(FormMain, nullptr);
    platform::Registry registry;
    EXPECT_FALSE(registry.keyExists(QString::fromLatin1(TCore::SettingsKey))) << "nothing was saved";

    // run left the services alive, so the test deletes them and sets each to null, which later
    // tests expect.
    delete MarlotModel;
    MarlotModel = nullptr;
    delete EnergyLogger;
    EnergyLogger = nullptr;
    delete Core;
    Core = nullptr;
    delete MsgBox;
    MsgBox = nullptr;
    delete Langs;
    Langs = nullptr;
    core_testing::clearKestrumKey();
}

TEST_F(StartupTest, ARestoreRequestBringsBackAMinimisedMainWindow)
{
    bool restored = false;
    runProgram([&](const QString& step) {
        if (step != "message loop")
            return;
        // Minimised now; the restore request is dispatched one loop turn later, and the state is
        // read right after it.
        FormMain->showMinimized();
        QTimer::singleShot(0, [&] {
            FormMain->Dispatch(WM_RESTORE_APP);
            restored = !FormMain->isMinimized();
        });
    });
    EXPECT_TRUE(restored);
}

// A contact the command line started ends the program as soon as it has ended: the program does not wait
// for its quit timer.
TEST_F(StartupTest, AnAutomatedContactFromTheCommandLineEndsTheProgramWhenItEnds)
{
    // The logger simulator prints a line once it is ready; that line is stored below as the first
    // COM port device.
    QProcess logger;
    logger.start(QStringLiteral(LOGGER_SIM_PROGRAM), {"--runs", "1x20"});
    ASSERT_TRUE(logger.waitForStarted());
    ASSERT_TRUE(testing_env::spinUntil([&] { return logger.canReadLine(); }));
    const QString data = testing_env::tempDir() + "/unattended";
    // The folder is emptied and made again so that the count of .dat files comes only from this
    // run.
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ComPortDevice1", QString::fromLocal8Bit(logger.readLine()).trimmed());
        registry.writeString("DataFilePath", data);
        registry.writeBool("AutoExport", false);
    }
    // The parameters stand in for the command line; they are reset after run so that later tests
    // start with none.
    TCore::setParametersForTesting(QStringList{"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON"});
    bool quitTimerFired = false;
    Startup startup(application());
    startup.setStepObserver([&](const QString& step) {
        // FormMain exists by "process command line", so its quit timer can be watched from there.
        // This observer never closes the window, so the contact alone has to end the program.
        if (step == "process command line")
            QObject::connect(FormMain->TimerQuit, &platform::ui::IntervalTimer::timeout, [&] { quitTimerFired = true; });
    });
    EXPECT_EQ(startup.run(), 0);
    TCore::setParametersForTesting(std::nullopt);
    logger.kill();
    logger.waitForFinished();

    EXPECT_EQ(QDir(data).entryList({"*.dat"}, QDir::Files).size(), 1) << "the contact downloaded the run";
    EXPECT_FALSE(quitTimerFired) << "the program waited for its quit timer";
}

// A start for a contact that cannot be made (no modem) leaves the program to its user: its boxes show and its
// Exit asks.
TEST_F(StartupTest, AStartForAContactThatIsNotMadeLeavesTheProgramToItsUser)
{
    // This observer leaves Confirmations on, so the Exit after the box still asks its question,
    // and both texts are recorded.
    TCore::setParametersForTesting(QStringList{"/NO_MODEM", "/AUTO_MODEM:5551234"});
    Startup startup(application());
    startup.setStepObserver([](const QString& step) {
        if (step == "message loop")
            QTimer::singleShot(0, [] {
                MsgBox->Show("Cannot open the port.", MsgBoxStyle::MB_ICONERROR);
                FormMain->close();
            });
    });
    EXPECT_EQ(startup.run(), 0);
    TCore::setParametersForTesting(std::nullopt);
    EXPECT_EQ(messages, (QStringList{"Cannot open the port.", "Are you sure you want to exit Kestrum?"}));
}

// A contact a second copy hands over whose call cannot be made gives the program back to its user, with the
// kind of contact the user had chosen.
TEST_F(StartupTest, AHandedOverContactWhoseCallFailsGivesTheProgramBack)
{
    TCore::setParametersForTesting(QStringList{"/NO_MODEM"});
    bool manualBefore = false;
    bool manualAfter = false;
    runProgram([&](const QString& step) {
        if (step == "message loop")
            QTimer::singleShot(0, [&] {
                // The manual choice is read before and after the handed-over contact. The modem is
                // chosen and a number entered, which should give the program back with Manual
                // checked again.
                manualBefore = FormMain->RadioManual->isChecked();
                FormMain->RadioModem->setChecked(true);
                FormMain->EditTelephone->setText("5551234");
                Core->ExternalAutomationRequest();
                manualAfter = FormMain->RadioManual->isChecked();
                MsgBox->Show("Cannot open the port.", MsgBoxStyle::MB_ICONERROR);
            });
    });
    TCore::setParametersForTesting(std::nullopt);
    EXPECT_TRUE(manualBefore);
    EXPECT_TRUE(manualAfter);
    EXPECT_EQ(messages, QStringList{"Cannot open the port."}) << "only the box after the contact shows";
}

// The system's request to end while the user's exit asks its questions ends the program with its settings
// stored: the box that is open goes, a second request changes nothing, and a No given after the request does
// not keep the program.
TEST_F(StartupTest, ASystemCloseEndsTheProgramFromTheExitsQuestions)
{
    // BoxOpen lets a real box show while two system requests arrive; NoAfterTheRequest answers No
    // right after making the request.
    enum class Answer { BoxOpen, NoAfterTheRequest };
    struct Case {
        const char* name;
        bool setupModified;
        Answer answer;
    };
    const Case cases[] = {
        {"exit question", false, Answer::BoxOpen},
        {"exit question answered No", false, Answer::NoAfterTheRequest},
        {"settings-changed question", true, Answer::BoxOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core_testing::clearKestrumKey();
        bool boxOutlivedTheRequest = false;
        // The second CloseOnSystemRequest must change nothing. A box still visible one turn later
        // is answered No so that run can return and the check fail.
        if (c.answer == Answer::BoxOpen) {
            TMsgBox::setAnswererForTesting({});
            testing_env::driveNextModal<QMessageBox>([&boxOutlivedTheRequest](QMessageBox& box) {
                FormMain->CloseOnSystemRequest();
                FormMain->CloseOnSystemRequest();
                // A box still up a turn later is answered No, so that the test goes on.
                QTimer::singleShot(0, &box, [&boxOutlivedTheRequest, &box] {
                    boxOutlivedTheRequest = box.isVisible();
                    if (boxOutlivedTheRequest)
                        box.button(QMessageBox::No)->click();
                });
            });
        } else {
            // The request is made from inside the answerer, then No is returned; the program must
            // end all the same.
            TMsgBox::setAnswererForTesting([](const QString&, const QString&, int) {
                FormMain->CloseOnSystemRequest();
                return MsgBoxStyle::IDNO;
            });
        }
        bool ended = false;
        Startup startup(application());
        startup.setStepObserver([&](const QString& step) {
            if (step != "message loop")
                return;
            QTimer::singleShot(0, [&] {
                // With no modified setup the exit question is asked; with a modified setup the
                // settings-changed question is asked instead, with Confirmations off.
                Core->Confirmations = !c.setupModified;
                FormMain->Close1->setEnabled(c.setupModified);
                MarlotModel->SetupModified = c.setupModified;
                // Closed marks the end; if close() returns with the window still open, the loop is
                // ended by hand so the checks can report it.
                QObject::connect(FormMain, &TFormMain::Closed, [&ended] { ended = true; });
                FormMain->close();
                if (!ended)
                    QCoreApplication::exit(0); // the test goes on, and fails
            });
        });
        EXPECT_EQ(startup.run(), 0);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(boxOutlivedTheRequest);
        platform::Registry registry;
        // The window positions stored at the end show that the settings were kept.
        ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TFormMain::PositionsKey)));
        EXPECT_TRUE(registry.valueExists("MainFormTop"));
    }
}

// Ending the program marks the application object for the whole process, so this runs in a child process.
TEST(StartupDeathTest, WithoutLexenTheProgramTellsAndEndsWhenTheLoopStarts)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            core_testing::useProgramFolder(false);
            core_testing::clearKestrumKey();
            QStringList shown;
            TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int flags) {
                // The flags are appended in brackets, so the check below covers the box's style as
                // well as its text.
                shown << QString("%1 [%2]").arg(text).arg(flags);
                return MsgBoxStyle::IDOK;
            });
            QStringList steps;
            bool loopTurned = false;
            Startup startup(application());
            startup.setStepObserver([&](const QString& step) {
                // The steps are checked below: "message loop" comes after the command line and
                // "delete Langs" still happens, while the loop never turns.
                steps << step;
                if (step == "message loop")
                    QTimer::singleShot(0, [&] { loopTurned = true; });
            });
            const int exitCode = startup.run();
            const bool ok = exitCode == 0 && !loopTurned
                            && shown == QStringList{"Can't find Lexen.dll. Please contact Corvane for the latest version. [16]"}
                            && steps.indexOf("message loop") > steps.indexOf("process command line")
                            && steps.contains("delete Langs");
            fprintf(stderr, "%s\n", qPrintable((shown + steps).join('|')));
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
