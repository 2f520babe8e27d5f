// On a desktop with a window manager, every command that shows a window brings that window to the front, not minimised,
// with the keyboard, whatever state the window was left in: never shown yet, showing behind another window, minimised
// (from maximised it comes back maximised), minimised and then hidden by the end of a contact (alone, or with the
// logger's and the meter's windows), maximised and then hidden so (it comes back maximised), showing on a workspace the
// user has left, moved by the user and then closed, or opened with no contact and closed, in this run or an earlier
// one. Each command is walked through the states that can come before it, and after each the window manager's own
// view is read once it has settled: the window's WM_STATE, its place in the stacking, the window it holds active and
// the workspace it shows on, and that it holds no window the program hid (in its task list or on the screen). A window
// that stays on top still does so, above another program the user picks next; a window the user moved comes back
// where the user left it, and one the program places opens clear of the status window. Offscreen there is no window
// manager and these are skipped.

#include "SimContactFixture.h"
#include "SimEnergyCommands.h"
#include "TestEnvironment.h"
#include "WindowStacking.h"
#include "ModalDriver.h"
#include "DialogAnswers.h"
#include "EventSpy.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormPrefs.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "platform/SharedLibrary.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>

namespace {

enum class Before {
    NeverShown,
    BehindAnother,
    Minimised,
    MaximisedThenMinimised,
    MaximisedThenHiddenByContactEnd,
    HiddenByContactEnd,
    OnAnotherWorkspace,
    MovedThenClosed,
    MovedThenHiddenByContactEnd,
    HiddenWithOthersByContactEnd,
    ClosedBeforeTheContact,
    ClosedInAnEarlierRun
};

const char* describe(Before state)
{
    switch (state) {
    case Before::NeverShown: return "never shown before";
    case Before::BehindAnother: return "showing behind another window";
    case Before::Minimised: return "minimised";
    case Before::MaximisedThenMinimised: return "maximised, then minimised";
    case Before::MaximisedThenHiddenByContactEnd: return "maximised, then hidden by the contact's end";
    case Before::HiddenByContactEnd: return "minimised, then hidden by the contact's end";
    case Before::OnAnotherWorkspace: return "showing on the workspace the user left for another";
    case Before::MovedThenClosed: return "moved by the user, then closed";
    case Before::MovedThenHiddenByContactEnd: return "moved by the user, then hidden by the contact's end";
    case Before::HiddenWithOthersByContactEnd:
        return "minimised with the logger's and the meter's windows, then hidden with them by the contact's end, "
               "the user in another program";
    case Before::ClosedBeforeTheContact: return "opened with no contact where the program put it, then closed";
    case Before::ClosedInAnEarlierRun:
        return "opened with no contact where the program put it in an earlier run, then closed with that run";
    }
    return "";
}

bool maximised(const QWidget& window)
{
    return testing_env::windowStates(window).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
}

void xdotool(const QStringList& arguments) { QProcess::execute(QStringLiteral("xdotool"), arguments); }

// From the next export on, the stand-in translation library holds each export open until it is stopped; 0 lets
// exports end at once again.
void holdExportsAt(int progress)
{
    static platform::SharedLibrary standIn;
    if (!standIn.isLoaded())
        standIn.load(QStringLiteral("Palix1000.dll"));
    reinterpret_cast<void (*)(int)>(standIn.symbol("StandInHoldAt"))(progress);
}

bool staysOnTop(const QWidget& window) { return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Whether the window showed while still minimised: a window hidden minimised that shows in that state maps
// minimised (iconic, hidden in the window manager's view) on its way to the front, flashes into the task list, and
// the program takes it for one the user minimised. The show event comes before the window reaches the window
// system, so the state it holds then is the one it maps in; the window manager's own view of that state may be gone
// again before it can be read. A busy window manager may still report the iconic state it held before the window
// was hidden for a moment after it maps again; where the window ends is checked once all has settled.
bool showsMinimised(const QWidget& window, const QEvent& event)
{
    return event.type() == QEvent::Show && !event.spontaneous() && window.isMinimized();
}

// Some window managers keep a dialog without a maximise button as it is: the user cannot maximise it there.
bool maximisable(const QWidget& window)
{
    return testing_env::propertyOf(window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"))
        .contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT"));
}

bool leftMaximised(Before state)
{
    return state == Before::MaximisedThenMinimised || state == Before::MaximisedThenHiddenByContactEnd;
}

// The native window's frame: the widget's can lag behind, and lacks the frame of a window framed where it was asked
// to be.
QRect frameOf(const QWidget& window) { return window.windowHandle()->frameGeometry(); }

// Whether the screen has room for the frame beside the status window.
bool roomBesideTheStatusWindow(const QRect& frame)
{
    const QRect area = FormInfo->screen()->availableGeometry();
    const QRect status = frameOf(*FormInfo);
    return status.left() - area.left() >= frame.width() || area.right() - status.right() >= frame.width()
           || status.top() - area.top() >= frame.height() || area.bottom() - status.bottom() >= frame.height();
}

std::string placeOf(const QRect& frame)
{
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).toStdString();
}

// Whether the window opens where the program puts it, which the user did not choose.
bool placedByTheProgram(Before state)
{
    return state == Before::NeverShown || state == Before::ClosedBeforeTheContact
           || state == Before::ClosedInAnEarlierRun;
}

bool movedByTheUser(Before state) { return state == Before::MovedThenClosed || state == Before::MovedThenHiddenByContactEnd; }

// The number a cardinal property of a window, or of the root window, holds as xprop prints it; -1 when it has none.
long long cardinalIn(const QString& printed)
{
    static const QRegularExpression value(QStringLiteral("= (\\d+)"));
    const QRegularExpressionMatch match = value.match(printed);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

long long currentWorkspace()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CURRENT_DESKTOP")});
    return xprop.waitForFinished(10000) ? cardinalIn(QString::fromLatin1(xprop.readAllStandardOutput())) : -1;
}

// The workspace the window shows on; a window on every workspace shows on the current one.
bool onTheCurrentWorkspace(const QWidget& window)
{
    const long long workspace = cardinalIn(testing_env::propertyOf(window, QStringLiteral("_NET_WM_DESKTOP")));
    return workspace == 0xFFFFFFFF || workspace == currentWorkspace();
}

// The user goes to the main window and chooses the item from its menu bar with the keyboard: Alt and the menu's
// letter, the arrow keys down to the item, Enter.
void chooseFromTheMenuAsUser(QMenu& menu, QAction& item)
{
    xdotool({QStringLiteral("key"), QStringLiteral("shift")}); // the user's own act, as a click on the window is
    testing_env::activateAsUser(*FormMain);
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    const QString title = menu.title();
    const QString letter = title.at(title.indexOf(u'&') + 1).toLower();
    testing_env::xdotoolWhileRunning({QStringLiteral("key"), QStringLiteral("alt+") + letter});
    ASSERT_TRUE(testing_env::spinUntil([&] { return menu.isVisible() && menu.activeAction(); }, 5000))
        << "the menu did not open";
    for (int down = 0; menu.activeAction() != &item && down < menu.actions().size(); ++down) {
        const QAction* before = menu.activeAction();
        testing_env::xdotoolWhileRunning({QStringLiteral("key"), QStringLiteral("Down")});
        ASSERT_TRUE(testing_env::spinUntil([&] { return menu.activeAction() != before; }, 5000));
    }
    ASSERT_EQ(menu.activeAction(), &item);
    testing_env::xdotoolWhileRunning({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(testing_env::spinUntil([&] { return !menu.isVisible(); }, 5000)) << "the menu stayed open";
}

void openChannelSetup(char logStatus)
{
    MarlotModel->LogStatus = logStatus;
    FormMain->ChannelSetup1Click();
}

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
    bool energyLogger = false; // the simulated logger is an energy logger with its meters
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
        ASSERT_TRUE(testing_env::spinUntil([] { return idle(); }, 30000))
            << "the contact did not end: " << messages.join(u'\n').toStdString();
    }

    // The user picks the main window from the task list and chooses Contact > Direct.
    void startContactFromTheMenu()
    {
        ASSERT_NO_FATAL_FAILURE(chooseFromTheMenuAsUser(*FormMain->ContactMenu, *FormMain->Direct1));
        ASSERT_TRUE(testing_env::spinUntil([] { return exchangeDone(); }, 30000)) << messages.join(u'\n').toStdString();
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

    static void viewTransmitterStatus(bool fromTheMenu = false)
    {
        if (fromTheMenu)
            ASSERT_NO_FATAL_FAILURE(chooseFromTheMenuAsUser(*FormMain->ViewMenu, *FormMain->TransmitterStatus1));
        else
            FormMain->TransmitterStatus1Click();
        ASSERT_TRUE(testing_env::spinUntil([] { return FormTxRelAndBat->isVisible() && !FormComms->Link.ThreadRunning(); }, 30000))
            << "Transmitter Status did not show";
    }

    // The Meter command; its windows show with the first readings.
    static void viewMeter()
    {
        FormMain->Meter1Click();
        ASSERT_TRUE(testing_env::spinUntil([] { return FormMetering->isVisible() && FormMeterGraph->isVisible(); }, 30000))
            << "the first readings did not show the meter windows";
    }

    // Exports go to the stand-in translation library and stay open until stopped, so that their progress window
    // stays up for the user to leave in a state.
    void holdExportsOpen()
    {
        platform::SharedLibrary::setSearchDirForTesting(QStringLiteral(STAND_IN_DIR));
        holdExportsAt(1000);
        exportsHeld = true;
    }

    // The user's export of a DAT file, once the export the user left its window in has ended: an export's end
    // closes the progress window, whatever state the user left it in.
    static void exportADatFile()
    {
        if (FormExport->Exporting()) {
            FormExport->ButtonCancelClick();
            ASSERT_TRUE(testing_env::spinUntil([] { return !FormExport->Exporting() && !FormExport->isVisible(); }, 30000))
                << "the export did not end";
        }
        FormExport->OpenDialogExport.InitialDir = testing_env::fixturePath(QStringLiteral("dat"));
        FormExport->OpenDialogExport.FileName = QStringLiteral("K10512-0345.dat");
        FormExport->StartExport(TFormExport::ExportGivenFile);
        ASSERT_TRUE(FormExport->Exporting()) << "the export did not start";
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

    // The user drags the window by its title bar to near the screen's top right corner, away from where it showed,
    // or to near its top left corner when it stands at the right already; or to near the bottom left corner.
    void moveAsUser(QWidget& window, bool toTheBottomLeft = false)
    {
        const QRect screen = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        const QPoint grip = testing_env::titleBarOf(window) - frame.topLeft();
        QPoint to(screen.right() - 20 - frame.width(), screen.top() + 20);
        if ((to - frame.topLeft()).manhattanLength() <= 100)
            to = screen.topLeft() + QPoint(20, 20);
        if (toTheBottomLeft)
            to = QPoint(screen.left() + 20, screen.bottom() - 20 - frame.height());
        ASSERT_GT((to - frame.topLeft()).manhattanLength(), 100) << "the window already stands there";
        // A window manager busy with the window's last request may let a drag go by: the user drags once more.
        const auto movedThere = [&] { return (window.frameGeometry().topLeft() - to).manhattanLength() < 20; };
        for (int drag = 0; drag < 3 && !movedThere(); ++drag) {
            testing_env::dragTitleBarAsUser(window, to + grip);
            testing_env::spinUntil(movedThere, 2000);
        }
        ASSERT_TRUE(movedThere())
            << "the drag left the window at " << window.frameGeometry().x() << "," << window.frameGeometry().y()
            << " from " << frame.x() << "," << frame.y() << ", not at " << to.x() << "," << to.y();
        leftAt = window.frameGeometry().topLeft();
    }

    QStringList boxProblems;
    TFormGraphView* graph = nullptr;

protected:
    void configureLogger(SimLogger& logger) override
    {
        if (GetParam().energyLogger)
            SimEnergyCommands::makeEnergyLogger(logger);
    }

    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        SimContactFixture::SetUp();
        if (GetParam().energyLogger) {
            ASSERT_TRUE(QFile::copy(MULTICUBE_INFO_FILE, programFile(QStringLiteral("MulticubeInfo.ini"))));
        }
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
        SimContactFixture::TearDown(); // stops a running export
        if (exportsHeld) {
            holdExportsAt(0);
            platform::SharedLibrary::setSearchDirForTesting({});
        }
        if (settingsLock) {
            FormPassword = nullptr;
            settingsLock.reset();
        }
    }

    // Channel Setup, Alarm Programs, Transmitter Status, the meter and the online graph, each up on the screen.
    void openLoggerAndMeterWindows()
    {
        openChannelSetup('0');
        FormMain->AlarmPrograms1Click();
        ASSERT_NO_FATAL_FAILURE(viewTransmitterStatus());
        ASSERT_NO_FATAL_FAILURE(viewMeter());
        for (const QWidget* window : loggerAndMeterWindows())
            ASSERT_TRUE(testing_env::spinUntil([&] { return window->windowHandle()->isExposed(); }, 5000))
                << "\"" << window->windowTitle().toStdString() << "\" did not come up";
    }

    static std::vector<QWidget*> loggerAndMeterWindows()
    {
        return {FormChannels, FormAlarms, FormTxRelAndBat, FormMetering, FormMeterGraph};
    }

    // Minimised by the user one by one, the window left among them, and then hidden by the contact's end, the live
    // readings saved as it asks; the user goes on in another program.
    void leaveWithOthersHiddenByContactEnd(QWidget& left)
    {
        ASSERT_NO_FATAL_FAILURE(openLoggerAndMeterWindows());
        std::vector<QWidget*> minimised = loggerAndMeterWindows();
        if (std::ranges::find(minimised, &left) == minimised.end())
            minimised.push_back(&left);
        for (const QWidget* window : minimised)
            ASSERT_TRUE(testing_env::minimiseAsUser(*window)) << "\"" << window->windowTitle().toStdString() << "\"";
        readingsFile = testing_env::tempDir() + QStringLiteral("/live readings.dat");
        testing_env::answerDialogsWith(readingsFile);
        ASSERT_NO_FATAL_FAILURE(endContact());
        for (const QWidget* window : minimised)
            ASSERT_FALSE(window->isVisible()) << "the contact's end left \"" << window->windowTitle().toStdString() << "\" showing";
        ASSERT_NO_FATAL_FAILURE(pickTheOtherProgram());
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
        case Before::MaximisedThenHiddenByContactEnd:
            window.showMaximized();
            ASSERT_TRUE(testing_env::spinUntil([&] { return maximised(window); }, 5000));
            endContact();
            ASSERT_FALSE(window.isVisible()) << "the contact's end left the window showing";
            break;
        case Before::HiddenByContactEnd:
            ASSERT_TRUE(testing_env::minimiseAsUser(window));
            endContact();
            ASSERT_FALSE(window.isVisible()) << "the contact's end left the window showing";
            break;
        case Before::OnAnotherWorkspace:
            xdotool({QStringLiteral("set_desktop"), QStringLiteral("1")});
            ASSERT_TRUE(testing_env::spinUntil([] { return currentWorkspace() == 1; }, 5000)) << "the workspace did not change";
            ASSERT_FALSE(onTheCurrentWorkspace(window));
            break;
        case Before::MovedThenClosed:
            ASSERT_NO_FATAL_FAILURE(moveAsUser(window));
            window.close();
            break;
        case Before::MovedThenHiddenByContactEnd:
            ASSERT_NO_FATAL_FAILURE(moveAsUser(window));
            endContact();
            ASSERT_FALSE(window.isVisible()) << "the contact's end left the window showing";
            break;
        case Before::HiddenWithOthersByContactEnd: ASSERT_NO_FATAL_FAILURE(leaveWithOthersHiddenByContactEnd(window)); break;
        case Before::ClosedBeforeTheContact:
            ASSERT_NO_FATAL_FAILURE(openThenCloseWithoutContact(window));
            ASSERT_NO_FATAL_FAILURE(startContact());
            break;
        case Before::ClosedInAnEarlierRun:
            ASSERT_NO_FATAL_FAILURE(openThenCloseWithoutContact(window));
            ASSERT_EQ(&window, FormPhoneList) << "only the Phonelist is made anew for the next run";
            nextRunsPhoneList();
            ASSERT_NO_FATAL_FAILURE(startContact());
            break;
        }
    }

    // The user opens the window with its command while no contact runs, where the program puts it then, and closes
    // it once it is up.
    void openThenCloseWithoutContact(QWidget& window)
    {
        ASSERT_FALSE(window.isVisible());
        ASSERT_FALSE(FormInfo->isVisible());
        GetParam().run(*this);
        ASSERT_TRUE(upOnTheScreen(window)) << "the window did not come up";
        window.close();
    }

    // The run ends and the next one starts: the Phonelist keeps its place as it goes and the next run's reads it.
    static void nextRunsPhoneList()
    {
        delete FormPhoneList;
        FormPhoneList = new TFormPhoneList;
    }

    // The user picks the other program's window, once the program has done with its own requests and the window
    // manager has answered them. The program's event loop, which runs all along in use, stood still while the test
    // started the other program: a request still waiting there (the keyboard going back to the main window as the
    // contact's end hid the window that held it) would reach the window manager after the pick and take it back.
    void pickTheOtherProgram()
    {
        ASSERT_NO_FATAL_FAILURE(startOtherProgram());
        QCoreApplication::processEvents();
        ASSERT_TRUE(testing_env::spinUntil(
            [] {
                const QWidget* active = QApplication::activeWindow();
                return !active || testing_env::activeWindowId() == active->windowHandle()->winId();
            },
            5000))
            << "the window manager did not settle on the window the program gave the keyboard";
        xdotool({QStringLiteral("key"), QStringLiteral("shift")});
        xdotool({QStringLiteral("windowactivate"), QString::number(otherProgramId)});
        ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::activeWindowId() == otherProgramId; }, 5000))
            << "the other program did not take the keyboard";
    }

    bool otherProgramAbove(const QWidget& window) const
    {
        const QList<WId> order = testing_env::stackingOrder();
        return order.indexOf(otherProgramId) > order.indexOf(window.windowHandle()->winId());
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
            coverId = otherProgramId;
        }
        testing_env::pickAsUser(coverId);
        ASSERT_TRUE(testing_env::spinUntil([&] { return coverAbove(window) && testing_env::activeWindowId() == coverId; }, 5000))
            << "the other window did not come above it";
    }

    void startOtherProgram()
    {
        if (otherProgram.state() == QProcess::Running && otherProgramId != 0)
            return;
        otherProgram.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Another Program"),
                                                        QStringLiteral("-geometry"), QStringLiteral("700x600+0+0"),
                                                        QStringLiteral("Another program's window")});
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                                 QStringLiteral("^Another Program$")});
        ASSERT_TRUE(search.waitForFinished(10000)) << "the other program's window did not show";
        otherProgramId = search.readAllStandardOutput().trimmed().split('\n').value(0).toULongLong();
        ASSERT_NE(otherProgramId, 0u);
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
    WId otherProgramId = 0;
    QPoint leftAt; // where the user moved the window to
    QString datFile;
    QString readingsFile; // where the meter's live readings are saved as the contact ends
    bool exportsHeld = false;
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
        if (state == Before::MaximisedThenHiddenByContactEnd && !maximisable(*leftWindow()))
            continue;
        if (QWidget* left = leftWindow()) {
            ASSERT_NO_FATAL_FAILURE(leaveIn(state, *left));
        }
        if (command.needsContact && Core->ConnectionMode != 2) {
            ASSERT_NO_FATAL_FAILURE(startContact());
        }
        const auto backOnTheFirstWorkspace = qScopeGuard([] { xdotool({QStringLiteral("set_desktop"), QStringLiteral("0")}); });
        boxProblems.clear();
        QWidget* const watched = leftWindow();
        bool shownMinimised = false;
        const testing_env::EventSpy shows(*qApp, [&](QObject* target, QEvent* event) {
            shownMinimised = shownMinimised || (target == watched && showsMinimised(*watched, *event));
        });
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
        EXPECT_FALSE(shownMinimised) << "it was shown minimised on its way to the front";
        const QStringList heldHidden = testing_env::hiddenWindowsTheWindowManagerHolds();
        EXPECT_TRUE(heldHidden.isEmpty()) << "hidden, yet held by the window manager: "
                                          << heldHidden.join(QStringLiteral(", ")).toStdString();
        if (state == Before::BehindAnother) {
            EXPECT_FALSE(coverAbove(*left)) << "the other window still lies above it";
        }
        if (leftMaximised(state)) {
            EXPECT_TRUE(maximised(*left)) << "it came back no longer maximised";
            left->showNormal();
        }
        if (state == Before::OnAnotherWorkspace) {
            EXPECT_TRUE(onTheCurrentWorkspace(*window)) << "it shows on a workspace the user is not on";
            xdotool({QStringLiteral("set_desktop_for_window"), QString::number(window->windowHandle()->winId()),
                     QStringLiteral("0")});
        }
        if (placedByTheProgram(state) && FormInfo->isVisible() && !staysOnTop(*window)
            && roomBesideTheStatusWindow(frameOf(*window))) {
            EXPECT_FALSE(frameOf(*window).intersects(frameOf(*FormInfo)))
                << "it opened beneath the status window: " << placeOf(frameOf(*window)) << " under "
                << placeOf(frameOf(*FormInfo));
        }
        if (movedByTheUser(state)) {
            EXPECT_TRUE(testing_env::spinUntil([&] { return window->frameGeometry().topLeft() == leftAt; }, 5000))
                << "it came back at " << window->x() << "," << window->y() << ", not where the user left it at "
                << leftAt.x() << "," << leftAt.y();
        }
        if (staysOnTop(*window)) {
            EXPECT_TRUE(testing_env::keptAbove(*window)) << "it no longer stays above other programs";
            ASSERT_NO_FATAL_FAILURE(pickTheOtherProgram());
            EXPECT_FALSE(otherProgramAbove(*window)) << "another program the user picks comes above it";
        }
        cover.hide();
    }
}

const std::vector<Before> everyState{Before::NeverShown, Before::BehindAnother, Before::Minimised,
                                     Before::MaximisedThenMinimised, Before::HiddenByContactEnd};
// The status window shows from each contact's start on.
const std::vector<Before> statesAfterAContactsStart{Before::BehindAnother, Before::Minimised, Before::HiddenByContactEnd};
// Marlot Status also from where the user left it, and from a workspace the user left.
const std::vector<Before> statusWindowStates{Before::BehindAnother,   Before::Minimised,       Before::HiddenByContactEnd,
                                             Before::MovedThenClosed, Before::OnAnotherWorkspace};
// Windows that stay through the contact's end, or have no contact to end.
const std::vector<Before> statesWithoutContactEnd{Before::NeverShown, Before::BehindAnother, Before::Minimised,
                                                  Before::MaximisedThenMinimised};


QWidget* statusWindow(WindowsComeForwardOnDesktopTest&) { return FormInfo; }
QWidget* channelSetup(WindowsComeForwardOnDesktopTest&) { return FormChannels; }
QWidget* onlineGraph(WindowsComeForwardOnDesktopTest&) { return FormMeterGraph; }
QWidget* phoneList(WindowsComeForwardOnDesktopTest&) { return FormPhoneList; }
void openThePhoneList(WindowsComeForwardOnDesktopTest&)
{
    chooseFromTheMenuAsUser(*FormMain->SettingsMenu, *FormMain->PhoneList1);
}

const WindowCommand commands[] = {
    {"ViewMarlotStatus", statusWindow, [](auto&) { FormMain->MarlotStatus1Click(); }, statusWindowStates},
    {"ViewMarlotStatusFromTheMenu", statusWindow,
     [](auto&) { chooseFromTheMenuAsUser(*FormMain->ViewMenu, *FormMain->MarlotStatus1); },
     {Before::Minimised, Before::HiddenByContactEnd, Before::MovedThenClosed}},
    {"RefreshStatus", statusWindow, [](auto&) { FormMain->Refresh1Click(); }, statesAfterAContactsStart},
    // The first contact with a logger asks for its name, and the keyboard goes back to the main window after it.
    {"AContactsStart", statusWindow, [](auto& test) { test.startContact(); },
     {Before::HiddenByContactEnd, Before::MovedThenHiddenByContactEnd}, false, [](auto& test) { test.startContact(); }},
    // The windows the contact's end hid stay hidden as the user picks the main window, which keeps the keyboard
    // for its menu.
    {"AContactsStartFromTheMenu", statusWindow, [](auto& test) { test.startContactFromTheMenu(); },
     {Before::HiddenWithOthersByContactEnd}, false, [](auto& test) { test.startContact(); }},
    {"ViewChannelSetup", channelSetup, [](auto&) { openChannelSetup('0'); },
     {Before::NeverShown, Before::BehindAnother, Before::Minimised, Before::MaximisedThenMinimised,
      Before::HiddenByContactEnd, Before::HiddenWithOthersByContactEnd}},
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
     {Before::NeverShown, Before::Minimised, Before::HiddenByContactEnd}},
    {"ViewAlarmPrograms", [](auto&) -> QWidget* { return FormAlarms; }, [](auto&) { FormMain->AlarmPrograms1Click(); },
     everyState},
    {"ViewChansAndRanges", [](auto&) -> QWidget* { return FormCR; }, [](auto&) { FormMain->ChansRanges1Click(); },
     statesWithoutContactEnd},
    // A dialog of a fixed size: it is not maximised. The user chooses it from the menu, the status window in the
    // middle of the screen.
    {"PhoneList", phoneList, openThePhoneList,
     {Before::NeverShown, Before::BehindAnother, Before::Minimised, Before::MovedThenClosed}},
    // The user used the Phonelist with no contact, where the program put it then, in the middle of the screen too: in
    // this run, or in an earlier one that kept its place.
    {"PhoneListClosedBeforeTheContact", phoneList, openThePhoneList, {Before::ClosedBeforeTheContact}, false},
    {"PhoneListClosedInAnEarlierRun", phoneList, openThePhoneList, {Before::ClosedInAnEarlierRun}, false},
    // Shown by the reply to the command the user chose from the menu. The user moved the status window to the bottom
    // left first, away from the main window, where nothing covers a window opened over it.
    {"ViewTransmitterStatus", [](auto&) -> QWidget* { return FormTxRelAndBat; },
     [](auto&) { WindowsComeForwardOnDesktopTest::viewTransmitterStatus(true); },
     {Before::NeverShown, Before::MovedThenClosed, Before::MovedThenHiddenByContactEnd}, true,
     [](auto& test) { test.moveAsUser(*FormInfo, true); }},
    {"GraphSummary", [](auto& test) -> QWidget* { return test.graph ? test.graph->SummaryWindow : nullptr; },
     [](auto& test) { test.graph->SpeedButtonDATSummary->click(); },
     {Before::NeverShown, Before::BehindAnother, Before::Minimised, Before::MaximisedThenMinimised}, false,
     [](auto& test) { test.openGraph(); }},
    {"ASecondCopy", [](auto&) -> QWidget* { return FormMain; }, [](auto&) { FormMain->Dispatch(WM_RESTORE_APP); },
     {Before::BehindAnother, Before::Minimised, Before::OnAnotherWorkspace}, false},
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
    // The energy logger's Meter Setup, a dialog that belongs to no window.
    {.name = "ViewMeterSetup",
     .window = [](auto&) -> QWidget* { return FormMultSetup; },
     .run = [](auto&) { FormMain->ChannelSetup1Click(); },
     .states = {Before::NeverShown, Before::BehindAnother, Before::Minimised, Before::HiddenByContactEnd,
                Before::MaximisedThenHiddenByContactEnd},
     .energyLogger = true},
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
    // The progress window shows only while an export runs: the user leaves it while one runs and the next export
    // brings it back.
    {"ExportProgress", [](auto&) -> QWidget* { return FormExport; },
     [](auto&) { WindowsComeForwardOnDesktopTest::exportADatFile(); },
     {Before::NeverShown, Before::BehindAnother, Before::Minimised}, false, [](auto& test) { test.holdExportsOpen(); }},
};

INSTANTIATE_TEST_SUITE_P(EveryCommand, WindowsComeForwardOnDesktopTest, ::testing::ValuesIn(commands),
                         [](const ::testing::TestParamInfo<WindowCommand>& info) { return std::string(info.param.name); });

} // namespace
