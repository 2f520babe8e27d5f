// On a desktop with a window manager, every command that shows a window brings that window to the front, not
// minimised, with the keyboard, whatever state the window was left in: never shown yet, showing behind another
// window, minimised (from maximised it comes back maximised), or minimised and then hidden by the end of a
// contact. Each command is walked through the states that can come before it, and after each the window manager's
// own view is read once it has settled: the window's WM_STATE, its place in the stacking and the window it holds
// active. Offscreen there is no window manager and these are skipped.

#include "SimContactFixture.h"
#include "TestEnvironment.h"
#include "WindowStacking.h"
#include "ModalDriver.h"
#include "DialogAnswers.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormPrefs.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"

#include <QMessageBox>
#include <QProcess>
#include <QToolButton>

namespace {

enum class Before { NeverShown, BehindAnother, Minimised, MaximisedThenMinimised, HiddenByContactEnd };

const char* describe(Before state)
{
    switch (state) {
    case Before::NeverShown: return "never shown before";
    case Before::BehindAnother: return "showing behind another window";
    case Before::Minimised: return "minimised";
    case Before::MaximisedThenMinimised: return "maximised, then minimised";
    case Before::HiddenByContactEnd: return "minimised, then hidden by the contact's end";
    }
    return "";
}

bool maximised(const QWidget& window)
{
    return testing_env::windowStates(window).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
}

void xdotool(const QStringList& arguments) { QProcess::execute(QStringLiteral("xdotool"), arguments); }

bool staysOnTop(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Whether the window went minimised once the command ran: a window hidden minimised that maps minimised again on
// its way to the front flashes into the task list, and the program takes it for one the user minimised.
class MinimisedOnTheWay : public QObject {
public:
    explicit MinimisedOnTheWay(QWidget* window)
    {
        if (window)
            window->installEventFilter(this);
    }

    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
            seen_ = true;
        return false;
    }

private:
    bool seen_ = false;
};

class WindowsComeForwardOnDesktopTest;

// A command and the window it shows, with the states that can come before it.
struct WindowCommand {
    const char* name;
    std::function<QWidget*(WindowsComeForwardOnDesktopTest&)> window;
    std::function<void(WindowsComeForwardOnDesktopTest&)> run;
    std::vector<Before> states;
    bool needsContact = true;
    std::function<void(WindowsComeForwardOnDesktopTest&)> prepare = {};
    // For a command that brings two windows: the one left in the states, which comes forward beneath the window
    // the command means to be in front.
    std::function<QWidget*(WindowsComeForwardOnDesktopTest&)> alsoBrought = {};
};

class WindowsComeForwardOnDesktopTest : public SimContactFixture, public ::testing::WithParamInterface<WindowCommand> {
public:
    // A contact with the simulated logger, the status window shown by its start.
    void startContact()
    {
        connectDirectly();
        ASSERT_TRUE(testing_env::spinUntil([] { return exchangeDone(); }, 30000)) << messages.join(u'\n').toStdString();
        if (FormInfo->isVisible()) {
            ASSERT_TRUE(upOnTheScreen(*FormInfo)) << "the status window did not come up";
        }
    }

    // The user goes on once the window a command brought up is on the screen, in front of its layer, and the
    // window manager is done with it.
    static bool upOnTheScreen(const QWidget& window)
    {
        const auto inFrontOfItsLayer = [&] {
            return window.windowHandle()->isExposed() && testing_env::windowsAboveInItsLayer(window).isEmpty();
        };
        if (!testing_env::spinUntil(inFrontOfItsLayer, 5000))
            return false;
        testing_env::spinUntil([&] { return !inFrontOfItsLayer(); }, 500);
        return true;
    }

    void endContact()
    {
        FormMain->Disconnect1Click();
        ASSERT_TRUE(testing_env::spinUntil([] { return idle(); }, 30000)) << "the contact did not end";
    }

    // The command with its box answered by Enter, as a user answers it once it is in front.
    void answeringTheBoxWithEnter(const std::function<void()>& command)
    {
        TMsgBox::setAnswererForTesting({});
        testing_env::driveNextModal<QMessageBox>([this](QMessageBox& box) {
            boxProblems = testing_env::waitUntilInFront(box);
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            if (!testing_env::spinUntil([&] { return !box.isVisible(); }, 5000))
                box.reject();
        });
        command();
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int) {
            messages << text;
            return answer;
        });
    }

    // The Meter command; its windows show with the first readings.
    static void viewMeter()
    {
        FormMain->Meter1Click();
        ASSERT_TRUE(testing_env::spinUntil([] { return FormMetering->isVisible() && FormMeterGraph->isVisible(); }, 30000))
            << "the first readings did not show the meter windows";
    }

    void openGraph()
    {
        datFile = testing_env::fixturePath(QStringLiteral("dat/K10512-0345.dat"));
        testing_env::answerDialogsWith(datFile);
        FormMain->ViewGraph1Click();
        const QList<TFormGraphView*> graphs = FormMain->findChildren<TFormGraphView*>();
        ASSERT_FALSE(graphs.isEmpty());
        graph = graphs.last();
        ASSERT_TRUE(testing_env::spinUntil([this] { return graph->windowHandle() && graph->windowHandle()->isExposed(); }))
            << messages.join(u'\n').toStdString();
    }

    // The settings lock, which the preferences show.
    void withSettingsLock()
    {
        settingsLock = std::make_unique<TFormPassword>();
        FormPassword = settingsLock.get();
    }

    QStringList boxProblems;
    TFormGraphView* graph = nullptr;

protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        SimContactFixture::SetUp();
        testing_env::showWindow(*FormMain);
        testing_env::activateAsUser(*FormMain);
        ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
        cover.setWindowTitle(QStringLiteral("Another Window"));
        cover.resize(500, 400);
    }

    void TearDown() override
    {
        platform::ui::setDialogAnswererForTesting({});
        cover.hide();
        otherProgram.kill();
        otherProgram.waitForFinished();
        SimContactFixture::TearDown();
        if (settingsLock) {
            FormPassword = nullptr;
            settingsLock.reset();
        }
    }

    void leaveIn(Before state, QWidget& window)
    {
        switch (state) {
        case Before::NeverShown: ASSERT_FALSE(window.isVisible()); break;
        case Before::BehindAnother: putBehindAnother(window); break;
        case Before::Minimised: ASSERT_TRUE(testing_env::minimiseAsUser(window)); break;
        case Before::MaximisedThenMinimised:
            window.showMaximized();
            ASSERT_TRUE(testing_env::spinUntil([&] { return maximised(window); }, 5000));
            ASSERT_TRUE(testing_env::minimiseAsUser(window));
            break;
        case Before::HiddenByContactEnd:
            ASSERT_TRUE(testing_env::minimiseAsUser(window));
            endContact();
            ASSERT_FALSE(window.isVisible()) << "the contact's end left the window showing";
            break;
        }
    }

    // Another window, picked by the user, covers the window: another program's, or for a window that stays on top
    // one of this program that stays on top as well.
    void putBehindAnother(QWidget& window)
    {
        if (staysOnTop(window)) {
            cover.setWindowFlag(Qt::WindowStaysOnTopHint);
            testing_env::showWindow(cover);
            coverId = cover.windowHandle()->winId();
        } else {
            ASSERT_NO_FATAL_FAILURE(startOtherProgram());
        }
        testing_env::pickAsUser(coverId);
        ASSERT_TRUE(testing_env::spinUntil([&] { return coverAbove(window) && testing_env::activeWindowId() == coverId; }, 5000))
            << "the other window did not come above it";
    }

    void startOtherProgram()
    {
        if (otherProgram.state() == QProcess::Running)
            return;
        otherProgram.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Another Program"),
                                                        QStringLiteral("-geometry"), QStringLiteral("700x600+0+0"),
                                                        QStringLiteral("Another program's window")});
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                 QStringLiteral("^Another Program$")});
        ASSERT_TRUE(search.waitForFinished(10000)) << "the other program's window did not show";
        coverId = search.readAllStandardOutput().trimmed().split('\n').value(0).toULongLong();
        ASSERT_NE(coverId, 0u);
    }

    bool coverAbove(const QWidget& window) const
    {
        const QList<WId> order = testing_env::stackingOrder();
        return order.indexOf(coverId) > order.indexOf(window.windowHandle()->winId());
    }

    QWidget cover{nullptr, Qt::Window};
    std::unique_ptr<TFormPassword> settingsLock;
    QProcess otherProgram;
    WId coverId = 0;
    QString datFile;
};

TEST_P(WindowsComeForwardOnDesktopTest, FromEveryStateItWasLeftIn)
{
    const WindowCommand& command = GetParam();
    if (command.needsContact) {
        ASSERT_NO_FATAL_FAILURE(startContact());
    }
    if (command.prepare) {
        ASSERT_NO_FATAL_FAILURE(command.prepare(*this));
    }
    const auto leftWindow = [&]() -> QWidget* {
        return command.alsoBrought ? command.alsoBrought(*this) : command.window(*this);
    };
    for (const Before state : command.states) {
        SCOPED_TRACE(describe(state));
        if (QWidget* left = leftWindow()) {
            ASSERT_NO_FATAL_FAILURE(leaveIn(state, *left));
        }
        if (command.needsContact && Core->ConnectionMode != 2) {
            ASSERT_NO_FATAL_FAILURE(startContact());
        }
        boxProblems.clear();
        const MinimisedOnTheWay minimisedOnTheWay(leftWindow());
        command.run(*this);
        EXPECT_TRUE(boxProblems.isEmpty()) << "the question: " << boxProblems.join(u'\n').toStdString();
        QWidget* window = command.window(*this);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible()) << "the command did not show its window";
        const QStringList problems = testing_env::whyNotInFrontOnceSettled(*window);
        EXPECT_TRUE(problems.isEmpty()) << "\"" << window->windowTitle().toStdString() << "\": "
                                        << problems.join(QStringLiteral(", ")).toStdString();
        QWidget* left = leftWindow();
        if (left != window) {
            EXPECT_EQ(testing_env::wmState(*left), QStringLiteral("Normal"))
                << "\"" << left->windowTitle().toStdString() << "\" did not come back";
        }
        EXPECT_FALSE(minimisedOnTheWay.seen()) << "it was shown minimised on its way to the front";
        if (state == Before::BehindAnother) {
            EXPECT_FALSE(coverAbove(*left)) << "the other window still lies above it";
        }
        if (state == Before::MaximisedThenMinimised) {
            EXPECT_TRUE(maximised(*left)) << "it came back no longer maximised";
            left->showNormal();
        }
        cover.hide();
    }
}

const std::vector<Before> everyState{Before::NeverShown, Before::BehindAnother, Before::Minimised,
                                     Before::MaximisedThenMinimised, Before::HiddenByContactEnd};
// The status window shows from each contact's start on.
const std::vector<Before> statesAfterAContactsStart{Before::BehindAnother, Before::Minimised, Before::HiddenByContactEnd};
// Windows that stay through the contact's end, or have no contact to end.
const std::vector<Before> statesWithoutContactEnd{Before::NeverShown, Before::BehindAnother, Before::Minimised,
                                                  Before::MaximisedThenMinimised};


QWidget* statusWindow(WindowsComeForwardOnDesktopTest&) { return FormInfo; }
QWidget* channelSetup(WindowsComeForwardOnDesktopTest&) { return FormChannels; }
QWidget* onlineGraph(WindowsComeForwardOnDesktopTest&) { return FormMeterGraph; }

void openChannelSetup(char logStatus)
{
    MarlotModel->LogStatus = logStatus;
    FormMain->ChannelSetup1Click();
}

const WindowCommand commands[] = {
    {"ViewMarlotStatus", statusWindow, [](auto&) { FormMain->MarlotStatus1Click(); }, statesAfterAContactsStart},
    {"RefreshStatus", statusWindow, [](auto&) { FormMain->Refresh1Click(); }, statesAfterAContactsStart},
    // The first contact with a logger asks for its name, and the keyboard goes back to the main window after it.
    {"AContactsStart", statusWindow, [](auto& test) { test.startContact(); }, {Before::HiddenByContactEnd}, false,
     [](auto& test) { test.startContact(); }},
    {"ViewChannelSetup", channelSetup, [](auto&) { openChannelSetup('0'); }, everyState},
    {"ViewChannelSetupAfterItsQuestion", channelSetup,
     [](auto& test) {
         if (FormChannels->isVisible())
             openChannelSetup('1'); // comes forward without the question
         else
             test.answeringTheBoxWithEnter([] { openChannelSetup('1'); });
     },
     everyState},
    // A window that stays on top and belongs to the program as a whole: no window of the program or of another
    // program lies above it.
    {"EditChannel", [](auto&) -> QWidget* { return FormChannelEdit; },
     [](auto&) {
         if (!FormChannels->isVisible()) {
             openChannelSetup('0');
             ASSERT_TRUE(WindowsComeForwardOnDesktopTest::upOnTheScreen(*FormChannels));
         }
         FormChannels->GridChannels->SelectRows(1, 1);
         FormChannels->UpdateCommands();
         FormChannels->EditChannel1Click();
     },
     {Before::NeverShown, Before::Minimised}},
    {"ViewAlarmPrograms", [](auto&) -> QWidget* { return FormAlarms; }, [](auto&) { FormMain->AlarmPrograms1Click(); },
     everyState},
    {"ViewChansAndRanges", [](auto&) -> QWidget* { return FormCR; }, [](auto&) { FormMain->ChansRanges1Click(); },
     statesWithoutContactEnd},
    // A dialog of a fixed size: it is not maximised.
    {"PhoneList", [](auto&) -> QWidget* { return FormPhoneList; }, [](auto&) { FormMain->PhoneList1Click(); },
     {Before::NeverShown, Before::BehindAnother, Before::Minimised}, false},
    {"GraphSummary", [](auto& test) -> QWidget* { return test.graph ? test.graph->SummaryWindow : nullptr; },
     [](auto& test) { test.graph->SpeedButtonDATSummary->click(); },
     {Before::NeverShown, Before::BehindAnother, Before::Minimised, Before::MaximisedThenMinimised}, false,
     [](auto& test) { test.openGraph(); }},
    {"ASecondCopy", [](auto&) -> QWidget* { return FormMain; }, [](auto&) { FormMain->Dispatch(WM_RESTORE_APP); },
     {Before::BehindAnother, Before::Minimised}, false},
    // The Meter command brings the meter window and then the online graph, which is the one in front; whichever
    // of them comes back from the state it was left in comes beneath it.
    {"ViewMeter", onlineGraph, [](auto&) { WindowsComeForwardOnDesktopTest::viewMeter(); },
     statesWithoutContactEnd, true, {}, [](auto&) -> QWidget* { return FormMetering; }},
    {"ViewMeterWithTheOnlineGraphLeft", onlineGraph, [](auto&) { WindowsComeForwardOnDesktopTest::viewMeter(); },
     {Before::BehindAnother, Before::Minimised, Before::MaximisedThenMinimised}, true,
     [](auto&) { WindowsComeForwardOnDesktopTest::viewMeter(); }},
    {"AlarmProgramsEdit", [](auto&) -> QWidget* { return FormAlarmEdit; },
     [](auto&) {
         if (!FormAlarms->isVisible()) {
             FormMain->AlarmPrograms1Click();
             ASSERT_TRUE(WindowsComeForwardOnDesktopTest::upOnTheScreen(*FormAlarms));
         }
         FormAlarms->SpeedEditClick();
     },
     {Before::NeverShown, Before::Minimised}},
    // Preferences' OK with the box for the debugging window checked.
    {"DebugWindowFromPreferences", [](auto&) -> QWidget* { return FormDebug; },
     [](auto&) {
         testing_env::driveNextModal<TFormPrefs>([](TFormPrefs& preferences) {
             preferences.CheckBoxCommsDebug->setChecked(true);
             preferences.ButtonOKClick();
         });
         FormMain->Preferences1Click();
     },
     statesWithoutContactEnd, false, [](auto& test) { test.withSettingsLock(); }},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, WindowsComeForwardOnDesktopTest, ::testing::ValuesIn(commands),
                         [](const ::testing::TestParamInfo<WindowCommand>& info) { return std::string(info.param.name); });

} // namespace
