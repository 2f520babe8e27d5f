// On a desktop with a window manager, every box that blocks the program opens in front of every window of the
// program, the stay-on-top ones included, and takes the focus: the first contact with a logger that has no
// name yet, message boxes and dialogs over the status and channel windows, a stay-on-top window that opens
// while a box is up, and a box that opens as its own window opens. A box stays on top of other programs only
// while a stay-on-top window of the program shows, and once it closes the focus goes back to the window that
// opened it. Offscreen there is no window manager and these are skipped.

#include "EventSpy.h"
#include "OtherProgramWindow.h"
#include "ModalDriver.h"
#include "PicksOfAnotherProgram.h"
#include "SimContactFixture.h"
#include "SimRuns.h"
#include "WindowStacking.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/ModalInFront.h"

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Clicks at the middle of a widget and types through the X server, as a user's mouse and keyboard would: the
// window that lies on top there gets them.
void clickAsUser(const QWidget& widget)
{
    const QPoint centre = widget.mapToGlobal(widget.rect().center());
    testing_env::waitUntilTheWindowManagerTakesClicks();
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                                  QString::number(centre.y()), QStringLiteral("click"),
                                                  QStringLiteral("1")});
}

void typeAsUser(const QString& text)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("20"), text});
}

void pressAsUser(const QString& keys) { QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}); }

// Whether the program hears of the presses anywhere on the desktop: raw key and button presses selected on the
// root window by its own connection.
bool hearsPressesAnywhere()
{
    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_input_xi_get_selected_events_reply_t, decltype(&std::free)> reply(
        xcb_input_xi_get_selected_events_reply(connection, xcb_input_xi_get_selected_events(connection, root), nullptr),
        &std::free);
    if (!reply)
        return false;
    for (auto masks = xcb_input_xi_get_selected_events_masks_iterator(reply.get()); masks.rem; xcb_input_event_mask_next(&masks))
        if (masks.data->mask_len > 0
            && (*xcb_input_event_mask_mask(masks.data)
                & (XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS)))
            return true;
    return false;
}

// Answers the next file dialog as a user does, once it is in front: a name typed, then Enter. What kept it from
// the front goes to problems, and its window to dialog, for reading the window manager's lists after it has gone.
void typeNameInNextFileDialog(const QString& name, QStringList& problems, WId& dialog)
{
    testing_env::driveNextModal<QFileDialog>([&problems, &dialog, name](QFileDialog& shown) {
        problems = testing_env::waitUntilInFront(shown);
        dialog = shown.windowHandle()->winId();
        typeAsUser(name);
        pressAsUser(QStringLiteral("Return"));
        if (!testing_env::spinUntil([&] { return !shown.isVisible(); }, 5000))
            shown.reject();
    });
}

// Alt and the underlined letter of the button's text.
QString mnemonicOf(const QAbstractButton& button)
{
    const QString text = button.text();
    const qsizetype ampersand = text.indexOf(u'&');
    return ampersand < 0 ? QString() : QStringLiteral("alt+") + text.at(ampersand + 1).toLower();
}

// Waits until the window lies above every window of the program but the stay-on-top status window; the windows
// above it when it does not come to that.
QStringList ordinaryWindowsAbove(const QWidget& window)
{
    QStringList above;
    testing_env::spinUntil([&] {
        above = testing_env::programWindowsAbove(window);
        above.removeAll(FormInfo->windowTitle());
        return above.isEmpty();
    }, 5000);
    return above;
}

class FirstContactOnDesktopTest : public SimContactFixture {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        SimContactFixture::SetUp();
        namer.stop(); // the user names the logger here
    }
};

// Whatever goes wrong, the test ends within seconds and says what it waited for: a box it did not expect is
// closed and named.
// Once named, the keyboard is back in the main window the user started the contact from, not in the status
// window that took it as it appeared.
TEST_F(FirstContactOnDesktopTest, TheNewLoggersNameBoxOpensInFrontOfTheStatusWindowAndTakesTheName)
{
    FormMain->show();
    testing_env::activateAsUser(*FormMain);
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    QStringList problems;
    bool asked = false;
    bool named = false;
    WId boxId = 0;
    const auto nameAsUser = [&](TFormType& box) {
        asked = true;
        problems = testing_env::waitUntilInFront(box);
        boxId = box.windowHandle()->winId();
        EXPECT_TRUE(FormInfo->isVisible()) << "the status window shows before the name is asked";
        clickAsUser(*box.EditType);
        typeAsUser(QStringLiteral("Cellar"));
        pressAsUser(QStringLiteral("Return"));
        named = testing_env::spinUntil([&] { return !box.isVisible(); }, 10000);
        if (!named)
            box.done(QDialog::Rejected); // leaves the contact to end: its reject() asks for a name instead
    };
    // The box comes once the logger's configuration is read, which takes longer than a few event loop passes.
    QStringList otherBoxes;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        auto* nameBox = qobject_cast<TFormType*>(modal);
        if (nameBox && !asked) {
            nameAsUser(*nameBox);
            return;
        }
        const auto* message = qobject_cast<QMessageBox*>(modal);
        otherBoxes << QStringLiteral("\"%1\" %2").arg(modal->windowTitle(), message ? message->text() : QString());
        modal->done(QDialog::Rejected);
    });
    watcher.start(10);
    connectDirectly();
    const bool ended = testing_env::spinUntil([&] { return asked && exchangeDone(); }, 30000);
    watcher.stop();
    EXPECT_TRUE(asked) << "the name box did not come within 30 s of the contact's start";
    EXPECT_TRUE(ended) << "the contact did not end within 30 s of its start";
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(named) << "the user's clicks did not reach the box";
    EXPECT_TRUE(otherBoxes.isEmpty()) << "other boxes came and were closed: " << otherBoxes.join(u'\n').toStdString();
    EXPECT_EQ(MarlotModel->Name.toStdString(), "Cellar");
    const QString afterName = testing_env::waitUntilActiveAfterClosing(*FormMain, boxId);
    EXPECT_TRUE(afterName.isEmpty()) << "after the name: " << afterName.toStdString();
}

// File > Download with a logger that holds runs: the name typed in the save dialog and Enter, and the run list
// opens in front of the program's ordinary windows with the keyboard, beside the stay-on-top status window.
class DownloadOnDesktopTest : public SimContactFixture {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        SimContactFixture::SetUp();
        platform::ui::setDialogAnswererForTesting({}); // the real save dialog
    }

    void configureLogger(SimLogger& logger) override { SimRuns::setRuns(logger, 2, 10); }
};

TEST_F(DownloadOnDesktopTest, TheRunListOpensInFrontWithTheKeyboardAfterItsSaveDialog)
{
    FormMain->show();
    connectDirectly();
    ASSERT_TRUE(testing_env::spinUntil([] { return exchangeDone(); })) << messages.join(u'\n').toStdString();
    FormDownload->DataFilePath = testing_env::tempDir();
    testing_env::activateAsUser(*FormMain);
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    QStringList dialogProblems;
    WId dialog = 0;
    typeNameInNextFileDialog(QStringLiteral("runs"), dialogProblems, dialog);
    Core->StartDownload(false);
    EXPECT_TRUE(dialogProblems.isEmpty()) << dialogProblems.join(u'\n').toStdString();
    ASSERT_TRUE(FormDownload->isVisible()) << "Enter in the save dialog opened no run list";
    const QStringList above = ordinaryWindowsAbove(*FormDownload);
    EXPECT_TRUE(above.isEmpty()) << "above the run list: " << above.join(u',').toStdString();
    // Read once the window manager has framed it where it maps it.
    const QWindow* runList = FormDownload->windowHandle();
    EXPECT_TRUE(testing_env::spinUntil(
        [&] {
            return runList->isExposed() && !runList->frameMargins().isNull()
                   && !runList->frameGeometry().intersects(FormInfo->windowHandle()->frameGeometry());
        },
        5000))
        << "the status window covers the run list";
    const QString settled = testing_env::waitUntilActiveAfterClosing(*FormDownload, dialog);
    EXPECT_TRUE(settled.isEmpty()) << settled.toStdString();
    testing_env::spinUntil([] { return !FormComms->Link.ThreadRunning(); });
    FormDownload->ButtonCancelClick();
}

// Stay-on-top windows and the boxes they lead to, without a logger.
class BoxesOnDesktopTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        MainWindowFixture::SetUp();
        TMsgBox::setAnswererForTesting({}); // the real boxes
        FormMain->show();
    }

    // The next modal window of the type, once it is in front with the focus or has waited for that in vain.
    template <class Window>
    void expectNextModalInFront(const std::function<void(Window&)>& close)
    {
        testing_env::driveNextModal<Window>([this, close](Window& box) {
            seen = true;
            problems = testing_env::waitUntilInFront(box);
            close(box);
        });
    }

    // The next box is closed as the user closes it, once it is in front or has waited for that in vain; box takes
    // its window, for reading the window manager's lists after it has gone.
    void closeNextBoxAsUser(std::function<void(QMessageBox&)> close, WId& box)
    {
        testing_env::driveNextModal<QMessageBox>([this, close = std::move(close), &box](QMessageBox& shown) {
            problems = testing_env::waitUntilInFront(shown);
            box = shown.windowHandle()->winId();
            close(shown);
            if (!testing_env::spinUntil([&] { return !shown.isVisible(); }, 5000))
                shown.reject();
        });
    }

    void expectSeenInFront() const
    {
        EXPECT_TRUE(seen) << "the box did not show";
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }

    bool seen = false;
    QStringList problems;
};

TEST_F(BoxesOnDesktopTest, AMessageBoxOpensInFrontOfTheStatusWindow)
{
    FormInfo->show();
    expectNextModalInFront<QMessageBox>([](QMessageBox& box) { box.reject(); });
    MsgBox->ShowAlways(QStringLiteral("Export error occurred: Cannot find libPalixEnergy.so"), MsgBoxStyle::MB_ICONERROR);
    expectSeenInFront();
}

TEST_F(BoxesOnDesktopTest, TheEURangeHelperAndTheMissingHelpFileBoxOpenInFrontOfEditChannel)
{
    FormChannelEdit->show();
    expectNextModalInFront<TFormEUHelper>([](TFormEUHelper& helper) { helper.reject(); });
    FormChannelEdit->ButtonEUHelperClick();
    expectSeenInFront();

    seen = false;
    expectNextModalInFront<QMessageBox>([](QMessageBox& box) { box.reject(); });
    FormChannelEdit->ButtonHelpClick();
    expectSeenInFront();
}

// The window manager may give the focus to the topmost window left, a stay-on-top one, where the next Escape
// would close it.
TEST_F(BoxesOnDesktopTest, TheFocusGoesBackToTheWindowThatOpenedABox)
{
    testing_env::showWindow(*FormInfo); // on the screen before the user turns to the main window
    testing_env::activateAsUser(*FormMain);
    const QString before = testing_env::waitUntilActive(*FormMain);
    ASSERT_TRUE(before.isEmpty()) << "before the box: " << before.toStdString();
    testing_env::driveNextModal<QMessageBox>([](QMessageBox& box) { box.done(QMessageBox::No); });
    MsgBox->Show(QStringLiteral("Do you want to disconnect?"), MsgBoxStyle::MB_YESNO | MsgBoxStyle::MB_ICONQUESTION);
    const QString after = testing_env::waitUntilActive(*FormMain);
    EXPECT_TRUE(after.isEmpty()) << "after the box: " << after.toStdString();
}

// However the user closes a box, the keyboard is back in the window the user worked in, also when the status
// window appeared over it (taking the keyboard as it mapped) before the box opened, and whatever window the
// window manager picks once the box has gone.
TEST_F(BoxesOnDesktopTest, ABoxClosedAnyWayGivesTheKeyboardBackToTheWindowTheUserWorkedIn)
{
    const struct {
        const char* closing;
        std::function<void(QMessageBox&)> close;
    } cases[] = {
        {"by Escape", [](QMessageBox&) { pressAsUser(QStringLiteral("Escape")); }},
        {"by Enter", [](QMessageBox&) { pressAsUser(QStringLiteral("Return")); }},
        {"by a click on No", [](QMessageBox& box) { clickAsUser(*box.button(QMessageBox::No)); }},
        {"by Alt and the letter of No", [](QMessageBox& box) { pressAsUser(mnemonicOf(*box.button(QMessageBox::No))); }},
    };
    for (const auto& way : cases) {
        SCOPED_TRACE(way.closing);
        FormInfo->hide();
        testing_env::activateAsUser(*FormMain);
        ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
        FormInfo->show();
        ASSERT_TRUE(testing_env::spinUntil([] { return FormInfo->windowHandle()->isExposed(); }));
        WId box = 0;
        closeNextBoxAsUser(way.close, box);
        MsgBox->Show(QStringLiteral("Do you want to disconnect?"), MsgBoxStyle::MB_YESNO | MsgBoxStyle::MB_ICONQUESTION);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        const QString after = testing_env::waitUntilActiveAfterClosing(*FormMain, box);
        EXPECT_TRUE(after.isEmpty()) << "after the box: " << after.toStdString();
    }
}

// A window the user picks by its title bar or from the task list after a box closed keeps the keyboard and the
// front, whether the pick comes as the window manager is still dealing with the box's going or once the keyboard is
// back in the box's opener: the window manager's own choice as the box goes is not the user's, nor its answer to the
// program's request for the opener that a busy window manager gives only after the pick. An activation after the
// pick that no request of the program's caused stands.
TEST_F(BoxesOnDesktopTest, AWindowTheUserPicksAfterABoxClosedKeepsTheKeyboardHoweverSoon)
{
    QWidget graph(nullptr, Qt::Window);
    graph.setWindowTitle(QStringLiteral("Graph Viewer"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    graph.setGeometry(screen.right() - 420, screen.bottom() - 320, 400, 300);
    testing_env::showWindow(graph);
    testing_env::showWindow(*FormInfo);
    for (const QWidget* over : {static_cast<const QWidget*>(FormMain), static_cast<const QWidget*>(FormInfo)})
        ASSERT_FALSE(over->frameGeometry().contains(testing_env::titleBarOf(graph))) << over->windowTitle().toStdString() << " covers the graph's title bar";
    const struct {
        const char* pick;
        QWidget* picked;
        bool onceBack;
        QWidget* opener = FormMain; // the window the user worked in as the box came
        bool fromTheTaskList = false;
    } cases[] = {
        {"the graph at once", &graph, false},
        {"the status window at once", FormInfo, false},
        {"the graph once the keyboard is back", &graph, true},
        // The Phone List shows at the screen's top left, clear of the graph.
        {"the status window from the task list over the Phone List", FormInfo, false, FormPhoneList, true},
    };
    const QWidget* opener = nullptr;
    bool openerActivated = false;
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &graph,
                     [&](const QWindow* window) { openerActivated |= opener && window == opener->windowHandle(); });
    for (const auto& way : cases) {
        SCOPED_TRACE(way.pick);
        opener = way.opener;
        if (!way.opener->isVisible()) {
            way.opener->move(screen.topLeft() + QPoint(20, 20));
            testing_env::showWindow(*way.opener);
        }
        testing_env::pickAsUser(way.opener->windowHandle()->winId());
        ASSERT_TRUE(testing_env::waitUntilActive(*way.opener).isEmpty());
        WId box = 0;
        closeNextBoxAsUser([](QMessageBox&) { pressAsUser(QStringLiteral("Escape")); }, box);
        MsgBox->Show(QStringLiteral("Do you want to disconnect?"), MsgBoxStyle::MB_YESNO | MsgBoxStyle::MB_ICONQUESTION);
        if (way.onceBack) {
            ASSERT_TRUE(testing_env::waitUntilActiveAfterClosing(*way.opener, box).isEmpty());
        }
        if (way.fromTheTaskList) {
            // The program's request for the opener went out before the user's hand reached the task list.
            QCoreApplication::sendPostedEvents();
            testing_env::pickAsUser(way.picked->windowHandle()->winId());
        } else
            testing_env::clickTitleBarAsUser(*way.picked);
        const QString picked = testing_env::waitUntilActive(*way.picked);
        ASSERT_TRUE(picked.isEmpty()) << picked.toStdString();
        // The window manager acts on the program's request for the opener now, as a busy one does: once it has dealt
        // with what came before, the program's own requests for the pick included, lest it take those after this one.
        ASSERT_TRUE(testing_env::spinUntil(
            [&] { return testing_env::activeWindowId() == way.picked->windowHandle()->winId(); }, 5000))
            << "the window manager does not hold the window the user picked active";
        openerActivated = false;
        testing_env::activateAsUser(*way.opener);
        ASSERT_TRUE(testing_env::spinUntil([&] { return openerActivated; }, 5000)) << "the late activation did not come";
        const QString back = testing_env::waitUntilActive(*way.picked);
        EXPECT_TRUE(back.isEmpty()) << "after the late activation: " << back.toStdString();
        EXPECT_FALSE(testing_env::spinUntil([&] { return QApplication::activeWindow() != way.picked; }, 1500))
            << "the keyboard was taken from the window the user picked";
        EXPECT_FALSE(testing_env::programWindowsAbove(*way.picked).contains(way.opener->windowTitle()))
            << "the opener was raised over the window the user picked";
    }
    opener = nullptr;
    // No box: the window manager's choice after the pick is its own.
    testing_env::clickTitleBarAsUser(graph);
    ASSERT_TRUE(testing_env::waitUntilActive(graph).isEmpty());
    testing_env::activateAsUser(*FormMain);
    EXPECT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty()) << "the window manager's own choice was undone";
    EXPECT_FALSE(testing_env::spinUntil([&] { return QApplication::activeWindow() != FormMain; }, 1500))
        << "the keyboard was taken from the window the window manager chose";
}

// A box of one window up above the status window (an event's editor over the event list) has the program hear every press,
// also once the box has settled in front: a window the user picks then, with no request of the program's out, is
// not given the keyboard back from the window manager's own later choice.
TEST_F(BoxesOnDesktopTest, APickWithNoRequestOutLeavesTheWindowManagersLaterChoice)
{
    testing_env::showWindow(*FormInfo);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget list(nullptr, Qt::Window);
    list.setWindowTitle(QStringLiteral("Event List"));
    list.setGeometry(screen.right() - 420, screen.bottom() - 320, 400, 300);
    testing_env::showWindow(list);
    QWidget graph(nullptr, Qt::Window);
    graph.setWindowTitle(QStringLiteral("Graph Viewer"));
    graph.setGeometry(screen.left() + 20, screen.bottom() - 320, 300, 300);
    testing_env::showWindow(graph);
    QDialog box(&list);
    box.setWindowTitle(QStringLiteral("Edit Event"));
    box.resize(300, 200);
    box.setWindowModality(Qt::WindowModal);
    box.show();
    ASSERT_TRUE(testing_env::waitUntilActive(box).isEmpty());
    for (const QWidget* over : {static_cast<const QWidget*>(FormMain), static_cast<const QWidget*>(FormInfo), static_cast<const QWidget*>(&box)})
        ASSERT_FALSE(over->frameGeometry().contains(testing_env::titleBarOf(graph))) << over->windowTitle().toStdString() << " covers the graph's title bar";
    pressAsUser(QStringLiteral("shift")); // the user acts: the program asks for the box no more
    ASSERT_TRUE(hearsPressesAnywhere());
    testing_env::clickTitleBarAsUser(graph);
    testing_env::spinUntil([&] { return QApplication::activeWindow() == &graph; }, 5000); // a busy desktop may pass it on at once
    testing_env::activateAsUser(*FormInfo);
    ASSERT_TRUE(testing_env::spinUntil([&] { return QApplication::activeWindow() != nullptr && QApplication::activeWindow() != &graph; }, 5000));
    EXPECT_FALSE(testing_env::spinUntil([&] { return QApplication::activeWindow() == &graph; }, 1500))
        << "the keyboard went back to the window picked with no request out";
    box.reject();
}

// The program hears of the presses anywhere on the desktop only while a box comes and goes: for the whole life of
// a box that stays on top (above the status window), until the keyboard is back after it, and not at all while the
// user works with no box.
TEST_F(BoxesOnDesktopTest, PressesAnywhereAreHeardOnlyWhileABoxComesAndGoes)
{
    testing_env::showWindow(*FormInfo);
    testing_env::pickAsUser(FormMain->windowHandle()->winId());
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    EXPECT_TRUE(testing_env::spinUntil([] { return !hearsPressesAnywhere(); }, 10000)) << "heard with no box";
    bool heardWhileShown = false;
    WId box = 0;
    closeNextBoxAsUser(
        [&](QMessageBox&) {
            heardWhileShown = hearsPressesAnywhere();
            pressAsUser(QStringLiteral("Escape"));
        },
        box);
    MsgBox->Show(QStringLiteral("Do you want to disconnect?"), MsgBoxStyle::MB_YESNO | MsgBoxStyle::MB_ICONQUESTION);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(heardWhileShown) << "not heard while the box showed";
    EXPECT_TRUE(testing_env::waitUntilActiveAfterClosing(*FormMain, box).isEmpty());
    EXPECT_TRUE(testing_env::spinUntil([] { return !hearsPressesAnywhere(); }, 10000)) << "still heard once the box had gone";
}

// An ordinary window the user works in that closes, also straight after the box it showed ("Download and Export
// Completed"), leaves the keyboard in the window the user worked in before it, not in the stay-on-top status window
// the window manager may pick; and in the window the program opened as it closed (the export's progress after the
// download's), in front.
TEST_F(BoxesOnDesktopTest, AClosingWindowLeavesTheKeyboardInTheWindowWorkedInBeforeOrOpenedNext)
{
    const struct {
        const char* closing;
        bool afterItsBox;
        bool opensNext;
    } cases[] = {
        {"on its own", false, false},
        {"straight after its box", true, false},
        {"as the program opens the next window", false, true},
    };
    for (const auto& way : cases) {
        SCOPED_TRACE(way.closing);
        testing_env::showWindow(*FormInfo);
        testing_env::activateAsUser(*FormMain);
        ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
        QWidget closing(nullptr, Qt::Window);
        closing.setWindowTitle(QStringLiteral("Download"));
        closing.resize(400, 300);
        closing.show();
        testing_env::activateAsUser(closing);
        ASSERT_TRUE(testing_env::waitUntilActive(closing).isEmpty());
        if (way.afterItsBox) {
            testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
                problems = testing_env::waitUntilInFront(box);
                pressAsUser(QStringLiteral("Return"));
                if (!testing_env::spinUntil([&] { return !box.isVisible(); }, 5000))
                    box.reject();
            });
            MsgBox->Show(QStringLiteral("Download and Export Completed"), MsgBoxStyle::MB_ICONINFORMATION);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        }
        QWidget next(nullptr, Qt::Window);
        next.setWindowTitle(QStringLiteral("Export"));
        next.resize(300, 200);
        if (way.opensNext)
            next.show();
        const WId closed = closing.windowHandle()->winId();
        closing.close();
        const QString after = testing_env::waitUntilActiveAfterClosing(way.opensNext ? next : *FormMain, closed);
        EXPECT_TRUE(after.isEmpty()) << "after the window closed: " << after.toStdString();
        if (way.opensNext) {
            const QStringList above = ordinaryWindowsAbove(next);
            EXPECT_TRUE(above.isEmpty()) << "above the next window: " << above.join(u',').toStdString();
        }
    }
}

// As the window manager's own keys move a window: the user's keys, then the window moved and raised, and not given
// the keyboard.
void moveAndRaiseWithoutTheKeyboard(const QWidget& window, QPoint to)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
    const QString id = QString::number(window.windowHandle()->winId());
    testing_env::xdotoolWhileRunning({QStringLiteral("windowmove"), id, QString::number(to.x()), QString::number(to.y())});
    testing_env::xdotoolWhileRunning({QStringLiteral("windowraise"), id});
}

// A stay-on-top window that blocks the program (the automated contact) is put back in front of the status window
// that maps a moment after it without taking the keyboard, once the window manager and the user have long
// settled on the contact; and so is a window it opens (the download's progress), beneath it.
TEST_F(BoxesOnDesktopTest, AStayOnTopModalWindowAndTheWindowItOpensStayInFrontOfTheStatusWindowShownLater)
{
    QDialog contact(FormMain, Qt::Dialog | Qt::WindowStaysOnTopHint);
    contact.setWindowTitle(QStringLiteral("Automated Contact"));
    contact.resize(400, 300);
    QWidget progress(nullptr, Qt::Window);
    progress.setWindowTitle(QStringLiteral("Download"));
    progress.resize(300, 200);
    QStringList contactBeneath;
    QStringList progressBeneath;
    FormInfo->setAttribute(Qt::WA_ShowWithoutActivating); // the window manager gives it no keyboard as it maps
    const auto activatingAgain = qScopeGuard([] { FormInfo->setAttribute(Qt::WA_ShowWithoutActivating, false); });
    QTimer::singleShot(0, [&] {
        problems = testing_env::waitUntilInFront(contact);
        // The program stops asking for the contact once the user acts in it, as it does once the contact has
        // held the keyboard a moment: the status window maps later still, once the line is up.
        bool keySeen = false;
        const testing_env::EventSpy keys(*qApp, [&](QObject*, QEvent* event) {
            keySeen = keySeen || event->type() == QEvent::KeyPress;
        });
        pressAsUser(QStringLiteral("shift"));
        const bool pressed = testing_env::spinUntil([&] { return keySeen; }, 5000);
        if (!pressed)
            problems << QStringLiteral("the key pressed in the contact did not come");
        FormInfo->show();
        if (!testing_env::spinUntil([] { return FormInfo->windowHandle()->isExposed(); }, 5000))
            problems << QStringLiteral("the status window did not map");
        contactBeneath = testing_env::waitUntilInFront(contact);
        progress.show();
        const auto progressAboveStatus = [&](const QString& when) {
            if (!testing_env::spinUntil(
                    [&] { return !testing_env::programWindowsAbove(progress).contains(FormInfo->windowTitle()); }, 5000))
                progressBeneath << QStringLiteral("\"%1\" lies beneath \"%2\" %3")
                                       .arg(progress.windowTitle(), FormInfo->windowTitle(), when);
        };
        progressAboveStatus(QStringLiteral("as it opens"));
        // The user moves the status window over the progress through the window manager alone (its keys, or a
        // pager): raised, without the keyboard. Only the window manager's restack tells of it.
        moveAndRaiseWithoutTheKeyboard(*FormInfo, progress.frameGeometry().topLeft() + QPoint(0, 40));
        progressAboveStatus(QStringLiteral("after the status window was moved over it without the keyboard"));
        // The user clicks the status window: the window manager raises it, and the contact comes back above it
        // with its progress; so too after the user has dragged it over the progress, and at each click after.
        testing_env::activateAsUser(*FormInfo);
        progressAboveStatus(QStringLiteral("after a click on the status window"));
        testing_env::dragTitleBarAsUser(*FormInfo, testing_env::titleBarOf(progress) + QPoint(0, 40));
        progressAboveStatus(QStringLiteral("after the status window was dragged over it"));
        testing_env::clickTitleBarAsUser(*FormInfo);
        progressAboveStatus(QStringLiteral("after a later click on the status window's title bar"));
        const QStringList aboveContact = testing_env::programWindowsAbove(contact);
        if (!aboveContact.isEmpty())
            progressBeneath << QStringLiteral("above the contact: ") + aboveContact.join(u',');
        progress.hide();
        contact.reject();
    });
    contact.exec();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(contactBeneath.isEmpty()) << "once the status window mapped: " << contactBeneath.join(u'\n').toStdString();
    EXPECT_TRUE(progressBeneath.isEmpty()) << progressBeneath.join(u'\n').toStdString();
    progress.show();
    ASSERT_TRUE(testing_env::spinUntil([&] { return progress.windowHandle()->isExposed(); }));
    EXPECT_FALSE(testing_env::keptAbove(progress)) << "the progress window opens above other programs after the contact";
}

// A window the program opens straight after a file dialog closes is the one the user works in next.
TEST_F(BoxesOnDesktopTest, AWindowOpenedStraightAfterAFileDialogIsInFrontWithTheKeyboard)
{
    testing_env::activateAsUser(*FormMain);
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    WId dialog = 0;
    typeNameInNextFileDialog(QStringLiteral("runs"), problems, dialog);
    const QString chosen = platform::ui::getSaveFileName(FormMain, QStringLiteral("Save Marlot Data As"),
                                                         testing_env::tempDir(), {}, QStringLiteral("Data (*.dat)"),
                                                         QStringLiteral("dat"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_FALSE(chosen.isEmpty()) << "the dialog was not answered by Enter";
    QWidget opened(nullptr, Qt::Window);
    opened.setWindowTitle(QStringLiteral("Download"));
    opened.resize(400, 300);
    opened.show();
    const QStringList afterDialog = testing_env::waitUntilInFront(opened);
    EXPECT_TRUE(afterDialog.isEmpty()) << afterDialog.join(u'\n').toStdString();
    EXPECT_TRUE(testing_env::waitUntilActiveAfterClosing(opened, dialog).isEmpty());
}

// A window already showing that the program brings forward straight after a box closes (a command used again
// while its window shows) is the one the user works in next, not the window the box was opened from.
TEST_F(BoxesOnDesktopTest, AShowingWindowBroughtForwardRightAfterABoxIsInFrontWithTheKeyboard)
{
    QWidget showing(nullptr, Qt::Window);
    showing.setWindowTitle(QStringLiteral("Phone List"));
    showing.resize(400, 300);
    testing_env::showWindow(showing);
    testing_env::activateAsUser(*FormMain);
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    WId box = 0;
    closeNextBoxAsUser([](QMessageBox&) { pressAsUser(QStringLiteral("Return")); }, box);
    MsgBox->Show(QStringLiteral("The Marlot is logging. Go on?"), MsgBoxStyle::MB_OKCANCEL | MsgBoxStyle::MB_ICONINFORMATION);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    platform::ui::bringForward(showing);
    const QStringList above = ordinaryWindowsAbove(showing);
    EXPECT_TRUE(above.isEmpty()) << "above the window brought forward: " << above.join(u',').toStdString();
    const QString settled = testing_env::waitUntilActiveAfterClosing(showing, box);
    EXPECT_TRUE(settled.isEmpty()) << settled.toStdString();
}

// File > View... used again while the viewer shows: the viewer, with the file chosen, comes to the front with the
// keyboard once the file dialog has closed.
TEST_F(BoxesOnDesktopTest, TheViewerAlreadyShowingComesToTheFrontWithTheFileChosenAgain)
{
    const QString first = testing_env::tempDir() + QStringLiteral("/first.txt");
    const QString second = testing_env::tempDir() + QStringLiteral("/second.txt");
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Time,Channel 1\r\n");
    }
    FormExport->SaveDialogFileName.clear();
    FormExport->ExportPath = testing_env::tempDir();
    ASSERT_TRUE(FormView->ViewFile(first));
    ASSERT_TRUE(testing_env::waitUntilActive(*FormView).isEmpty());
    testing_env::activateAsUser(*FormMain);
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    WId dialog = 0;
    typeNameInNextFileDialog(second, problems, dialog);
    FormMain->View1Click();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(FormView->windowTitle().endsWith(second)) << "the file chosen is not shown: " << FormView->windowTitle().toStdString();
    const QStringList above = ordinaryWindowsAbove(*FormView);
    EXPECT_TRUE(above.isEmpty()) << "above the viewer: " << above.join(u',').toStdString();
    const QString settled = testing_env::waitUntilActiveAfterClosing(*FormView, dialog);
    EXPECT_TRUE(settled.isEmpty()) << settled.toStdString();
}

// A box left above other programs would cover them after the line has ended, even with the program minimised.
TEST_F(BoxesOnDesktopTest, ABoxStaysOnTopOnlyWhileAStayOnTopWindowShows)
{
    bool aboveWithStatus = false;
    bool aboveAfterStatus = true;
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
        aboveWithStatus = testing_env::spinUntil([&] { return testing_env::keptAbove(box); }, 5000);
        FormInfo->hide();
        aboveAfterStatus = !testing_env::spinUntil([&] { return !testing_env::keptAbove(box); }, 5000);
        box.reject();
    });
    FormInfo->show();
    MsgBox->ShowAlways(QStringLiteral("The Marlot responded with an error."), MsgBoxStyle::MB_ICONERROR);
    EXPECT_TRUE(aboveWithStatus) << "the box is not above the status window's layer while that shows";
    EXPECT_FALSE(aboveAfterStatus) << "the box stays above other programs after the status window has gone";
}

// The calendar finds nothing to show and says so as it opens: its box must not end up beneath it.
TEST_F(BoxesOnDesktopTest, TheEmptyFolderBoxOpensInFrontOfTheCalendarOpeningWithIt)
{
    const QString emptyFolder = testing_env::tempDir() + QStringLiteral("/no-dat-files");
    QDir().mkpath(emptyFolder);
    writeSetting(QStringLiteral("DataFilePath"), emptyFolder);
    FormInfo->show();
    expectNextModalInFront<QMessageBox>([](QMessageBox& box) { box.reject(); });
    QString file;
    platform::DayTime start = 0;
    platform::DayTime end = 0;
    int run = 0;
    TFormCalendar calendar;
    EXPECT_FALSE(calendar.Choose(file, start, end, run));
    expectSeenInFront();
}

TEST_F(BoxesOnDesktopTest, TheStatusWindowGoesAndComesBackWithTheMinimisedProgram)
{
    testing_env::showWindow(*FormInfo);
    FormMain->showMinimized();
    EXPECT_TRUE(testing_env::spinUntil(
        [] { return testing_env::windowStates(*FormInfo).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, 5000))
        << "the status window stays over other programs with the program minimised";
    FormMain->showNormal();
    EXPECT_TRUE(testing_env::spinUntil([] { return FormInfo->windowHandle()->isExposed(); }, 5000))
        << "the status window did not come back with the program";
}

// The boxes that block the whole program: the exit question, a message box of the window the user works in, and
// Preferences, a dialog without a parent; with the stay-on-top status window showing, or not.
struct BlockingBox {
    const char* box;
    bool ownDialog;
    bool statusShows;
};

constexpr BlockingBox blockingBoxes[] = {
    {"the exit question, the status window showing", false, true},
    {"a dialog without a parent, the status window showing", true, true},
    {"the exit question of the main window", false, false},
};

void showStatusWindowAsIn(const BlockingBox& each)
{
    if (each.statusShows)
        testing_env::showWindow(*FormInfo);
    else
        FormInfo->hide();
}

// Opens the box, which drive answers; it has closed on return.
void openBlockingBox(const BlockingBox& each, const std::function<void(QDialog&)>& drive)
{
    if (each.ownDialog) {
        QDialog preferences;
        preferences.setWindowTitle(QStringLiteral("Preferences"));
        preferences.resize(300, 200);
        testing_env::driveNextModal<QDialog>(drive);
        platform::ui::execModal(preferences);
    } else {
        testing_env::driveNextModal<QMessageBox>(drive);
        MsgBox->ConfirmExit();
    }
}

// The program minimised by the window manager while a box shows over the status window (the exit question, or
// Preferences, a dialog without a parent): the box goes with the program rather than covering the next program,
// and comes back with it, in front with the keyboard, above the status window and the main window, which does not
// take the box's place above other programs.
TEST_F(BoxesOnDesktopTest, ABoxGoesAndComesBackWithTheMinimisedProgram)
{
    for (const BlockingBox& way : blockingBoxes) {
        SCOPED_TRACE(way.box);
        showStatusWindowAsIn(way);
        testing_env::activateAsUser(*FormMain);
        ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
        bool wentWithTheProgram = false;
        bool mainKeptAbove = false;
        bool keptUp = false;
        QStringList backInFront{QStringLiteral("the box did not show")};
        const auto minimiseAndRestore = [&](QWidget& box) {
            problems = testing_env::waitUntilInFront(box);
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowminimize"), QString::number(FormMain->windowHandle()->winId())});
            // A busy program hears of the minimise only once the window manager may have hidden the box with the
            // main window already: the program handles nothing until then.
            QElapsedTimer busy;
            busy.start();
            while (testing_env::wmState(box) == QLatin1String("Normal") && busy.elapsed() < 2000)
                QThread::msleep(20);
            // Some window managers keep up a window whose own box blocks it: the program is not minimised then.
            if (!way.statusShows && !testing_env::spinUntil([] { return FormMain->isMinimized(); }, 5000)) {
                keptUp = true;
                wentWithTheProgram = true;
                backInFront.clear();
                return;
            }
            wentWithTheProgram = testing_env::spinUntil([&] { return !box.windowHandle()->isExposed(); }, 5000);
            testing_env::activateAsUser(*FormMain); // as the task bar restores it
            // A box the window manager minimised with the main window keeps its place in front in its list, and
            // the keyboard as the program sees it, until the window manager shows it again: it is back once shown.
            testing_env::spinUntil([&] { return testing_env::wmState(box) == QLatin1String("Normal"); }, 5000);
            backInFront = testing_env::waitUntilInFront(box);
            const QString state = testing_env::wmState(box);
            if (state != QLatin1String("Normal"))
                backInFront << QStringLiteral("its WM_STATE is \"%1\"").arg(state);
            mainKeptAbove = testing_env::keptAbove(*FormMain);
        };
        // The window manager may hide the box with the main window before the program hears of the minimise, or
        // after: the user goes on minimising and restoring until the box fails to come back.
        const auto minimiseAndRestoreAgain = [&](QWidget& box) {
            for (int time = 0; time < 3; ++time) {
                minimiseAndRestore(box);
                if (!problems.isEmpty() || !wentWithTheProgram || !backInFront.isEmpty() || keptUp)
                    return;
            }
        };
        openBlockingBox(way, [&](QDialog& box) {
            minimiseAndRestoreAgain(box);
            box.reject();
        });
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(wentWithTheProgram) << "the box stays on the screen with the program minimised";
        EXPECT_TRUE(backInFront.isEmpty()) << "once restored: " << backInFront.join(u'\n').toStdString();
        EXPECT_FALSE(mainKeptAbove) << "the main window, back from minimised, stays above other programs";
    }
}

// A dialog or tool window that does not stay on top lies beneath another program the user picks, however, also
// after a click in the stay-on-top status window: a window manager keeps a dialog above the window it belongs to,
// or above every window of the program when it belongs to none, and may raise it with the status window over every
// program the user picks next.
TEST_F(BoxesOnDesktopTest, ADialogThatDoesNotStayOnTopLiesBeneathTheProgramTheUserPicks)
{
    testing_env::showWindow(*FormInfo);
    testing_env::OtherProgramWindow other(QStringLiteral("Another Program"), {50, 800, 1100, 180}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }, 5000));
    const std::vector<testing_env::PickOfAnotherProgram> ways = testing_env::picksOf(other);
    QWidget toolOfTheStatusWindow(FormInfo, Qt::Tool);
    QDialog dialogOfTheStatusWindow(FormInfo);
    const auto shown = [](QWidget& window, const QString& title) -> QWidget& {
        window.setWindowTitle(title);
        window.resize(300, 200);
        window.show();
        return window;
    };
    const struct {
        const char* window;
        std::function<QWidget&()> show;
    } windows[] = {
        {"Meter Setup, a dialog of no window",
         []() -> QWidget& {
             EnergyLogger->ShowMeterSetup();
             return *FormMultSetup;
         }},
        {"a tool window of the status window", [&]() -> QWidget& { return shown(toolOfTheStatusWindow, QStringLiteral("Tool")); }},
        {"a dialog of the status window", [&]() -> QWidget& { return shown(dialogOfTheStatusWindow, QStringLiteral("Dialog")); }},
    };
    for (const auto& each : windows) {
        SCOPED_TRACE(each.window);
        QWidget& window = each.show();
        ASSERT_TRUE(testing_env::waitUntilActive(window).isEmpty());
        const auto otherAbove = [&] { return testing_env::liesAbove(other.id(), window); };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.pick);
            testing_env::pickAsUser(window.windowHandle()->winId());
            ASSERT_TRUE(testing_env::waitUntilActive(window).isEmpty());
            testing_env::pickAsUser(FormInfo->windowHandle()->winId()); // the user's click in the status window
            ASSERT_TRUE(testing_env::waitUntilActive(*FormInfo).isEmpty());
            ASSERT_NO_FATAL_FAILURE(way.asUser());
            EXPECT_TRUE(testing_env::spinUntil([&] { return testing_env::activeWindowId() == other.id(); }, 5000))
                << "the other program did not get the keyboard";
            EXPECT_TRUE(testing_env::spinUntil(otherAbove, 5000)) << "the window lies above the other program the user picked";
            EXPECT_FALSE(testing_env::keptAbove(window)) << "the window stays above other programs";
        }
        window.hide();
    }
}

// A box that blocks the program stays on top while the status window shows, above it: that keeps it above the
// program's own windows only. It lies beneath another program the user picks, and comes back above the status
// window with the keyboard as the user picks the program again.
TEST_F(BoxesOnDesktopTest, ABoxOverTheStatusWindowLiesBeneathTheProgramTheUserPicks)
{
    testing_env::showWindow(*FormInfo);
    testing_env::OtherProgramWindow other(QStringLiteral("Another Program"), {50, 800, 1100, 180}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }, 5000));
    const std::vector<testing_env::PickOfAnotherProgram> ways = testing_env::picksOf(other);
    const struct {
        const char* box;
        std::function<void()> open;
    } boxes[] = {
        {"About", [] { FormMain->About1Click(); }},
        {"Marlot Settings", [] { platform::ui::execModal(*FormMlSettings); }},
    };
    for (const auto& each : boxes) {
        SCOPED_TRACE(each.box);
        seen = false;
        testing_env::driveNextModal<QDialog>([&](QDialog& box) {
            seen = true;
            testing_env::pickAsUser(box.windowHandle()->winId()); // the user's first look at it
            problems = testing_env::waitUntilInFront(box);
            for (const auto& way : ways) {
                SCOPED_TRACE(way.pick);
                ASSERT_NO_FATAL_FAILURE(way.asUser());
                EXPECT_TRUE(testing_env::spinUntil([&] { return testing_env::activeWindowId() == other.id(); }, 5000))
                    << "the other program did not get the keyboard";
                EXPECT_TRUE(testing_env::spinUntil([&] { return testing_env::liesAbove(other.id(), box); }, 5000))
                    << "the box lies above the other program the user picked";
                EXPECT_FALSE(testing_env::keptAbove(box)) << "the box stays above other programs";
                testing_env::pickAsUser(box.windowHandle()->winId());
                const QStringList back = testing_env::waitUntilInFront(box);
                EXPECT_TRUE(back.isEmpty()) << "the program picked again: " << back.join(u'\n').toStdString();
                EXPECT_TRUE(testing_env::keptAbove(box)) << "the box is not above the status window's layer again";
            }
            box.reject();
        });
        each.open();
        expectSeenInFront();
    }
}

// Holds the program, as a busy machine holds it, from the moment it reads the X server's news that its newest modal
// window took the keyboard until meanwhile is done: the user acts on what the screen shows, and the program learns of
// it only after, with the news of the box's showing that came before.
class BusyAsTheBoxTakesTheKeyboard : public QAbstractNativeEventFilter {
public:
    explicit BusyAsTheBoxTakesTheKeyboard(std::function<void()> meanwhile)
        : meanwhile_(std::move(meanwhile))
    {
        qApp->installNativeEventFilter(this);
    }

    ~BusyAsTheBoxTakesTheKeyboard() override { qApp->removeNativeEventFilter(this); }

    bool held() const { return held_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const QWindow* box = QGuiApplication::modalWindow();
        if (held_ || type != "xcb_generic_event_t" || (event->response_type & ~0x80) != XCB_FOCUS_IN || !box
            || !box->handle() || reinterpret_cast<const xcb_focus_in_event_t*>(event)->event != box->winId())
            return false;
        held_ = true;
        meanwhile_();
        return false;
    }

private:
    std::function<void()> meanwhile_;
    bool held_ = false;
};

// Whether the X server shows the window: mapped, and the window manager's frame around it too.
bool viewable(WId window)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection.get(), xcb_get_window_attributes(connection.get(), xcb_window_t(window)), nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Waits without the program running, as a busy program does; false when it does not come to that.
bool holdUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer holding;
    holding.start();
    while (!condition()) {
        if (holding.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// A box the user opened, picked away from as quickly as a user does: another program picked by its title bar or a
// click inside it as the box has just come on the screen with the keyboard, while the program is busy and learns of
// the pick only after the news of the box's showing, keeps the keyboard and the front; the keys typed then reach it,
// none the box. The box comes back in front with the keyboard as the user picks the program again.
TEST_F(BoxesOnDesktopTest, AProgramTheUserPicksAsABoxAppearsKeepsTheKeyboard)
{
    testing_env::OtherProgramWindow other(QStringLiteral("Another Program"), {50, 800, 1100, 180}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }, 5000));
    const struct {
        const char* pick;
        std::function<QPoint()> start;
    } ways[] = {
        {"on its title bar", [&] { return other.onTitleBar(); }},
        {"by a click inside it", [&] { return QPoint(other.onTitleBar().x(), other.inside().center().y()); }},
    };
    for (const BlockingBox& each : blockingBoxes) {
        SCOPED_TRACE(each.box);
        showStatusWindowAsIn(each);
        for (const auto& way : ways) {
            SCOPED_TRACE(way.pick);
            testing_env::pickAsUser(FormMain->windowHandle()->winId());
            ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
            QStringList picked;
            const BusyAsTheBoxTakesTheKeyboard busy([&] {
                const WId box = QGuiApplication::modalWindow()->winId();
                if (!holdUntil([&] { return viewable(box); }))
                    picked << QStringLiteral("the box did not come on the screen");
                holdUntil([] { return !testing_env::pointerHeldElsewhere(); });
                const QPoint at = testing_env::pointTheProgramLeavesFree(way.start(), other.inside());
                QProcess::execute(QStringLiteral("xdotool"),
                                  testing_env::mouseAt(at) << QStringLiteral("click") << QStringLiteral("1"));
                if (!holdUntil([&] { return testing_env::activeWindowId() == other.id(); }))
                    picked << QStringLiteral("the other program did not get the keyboard");
            });
            int keysInTheBox = 0;
            QStringList back{QStringLiteral("the box did not show")};
            openBlockingBox(each, [&](QDialog& box) {
                if (!testing_env::spinUntil([&] { return busy.held(); }, 5000))
                    picked << QStringLiteral("the box did not take the keyboard");
                if (testing_env::spinUntil([&] { return testing_env::activeWindowId() != other.id(); }, 2000))
                    picked << QStringLiteral("the keyboard was taken from the other program");
                if (!testing_env::spinUntil([&] { return testing_env::liesAbove(other.id(), box); }, 5000))
                    picked << QStringLiteral("the box lies above the other program");
                const testing_env::EventSpy keys(*qApp, [&](QObject* target, QEvent* event) {
                    keysInTheBox += event->type() == QEvent::KeyPress && target->isWidgetType()
                                    && static_cast<QWidget*>(target)->window() == &box;
                });
                const int typedBefore = other.keysTyped();
                typeAsUser(QStringLiteral("abc"));
                if (!testing_env::spinUntil([&] { return other.keysTyped() >= typedBefore + 3; }, 5000))
                    picked << QStringLiteral("%1 of the 3 keys reached the other program").arg(other.keysTyped() - typedBefore);
                testing_env::pickAsUser(FormMain->windowHandle()->winId());
                back = testing_env::waitUntilInFront(box);
                box.reject();
            });
            EXPECT_TRUE(picked.isEmpty()) << picked.join(u'\n').toStdString();
            EXPECT_EQ(keysInTheBox, 0) << "keys typed in the other program reached the box";
            EXPECT_TRUE(back.isEmpty()) << "the program picked again: " << back.join(u'\n').toStdString();
        }
    }
}

// The user closes a box and picks another program by its title bar at once, while the program is busy: the program
// gets to its request to hand the keyboard back to the box's opener only after the click, with the press still
// waiting in its queue. The other program keeps the keyboard: the request goes out to no window manager.
TEST_F(BoxesOnDesktopTest, AProgramTheUserPicksAsABoxClosesKeepsTheKeyboardFromTheBusyProgram)
{
    testing_env::OtherProgramWindow other(QStringLiteral("Another Program"), {50, 800, 1100, 180}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }, 5000));
    testing_env::pickAsUser(FormMain->windowHandle()->winId());
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    QStringList picked;
    bool pickMade = false;
    // Runs before the program's own request, queued as the box closes, and keeps the program from the X server's news.
    const auto pickTheOtherProgram = [&] {
        pickMade = true;
        // What the program asked of the X server before the click went out before it, as it does once it waits.
        xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        holdUntil([] { return !testing_env::pointerHeldElsewhere(); });
        const QPoint at = testing_env::pointTheProgramLeavesFree(other.onTitleBar(), other.inside());
        QProcess::execute(QStringLiteral("xdotool"), testing_env::mouseAt(at) << QStringLiteral("click") << QStringLiteral("1"));
        if (!holdUntil([&] { return testing_env::activeWindowId() == other.id(); }))
            picked << QStringLiteral("the other program did not get the keyboard");
    };
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
        problems = testing_env::waitUntilInFront(box);
        QCoreApplication::sendPostedEvents(); // the program's requests for the box are made: the next one is for the opener
        QTimer::singleShot(0, qApp, pickTheOtherProgram);
        box.reject();
    });
    MsgBox->Show(QStringLiteral("Do you want to disconnect?"), MsgBoxStyle::MB_YESNO | MsgBoxStyle::MB_ICONQUESTION);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_TRUE(testing_env::spinUntil([&] { return pickMade; }, 5000));
    ASSERT_TRUE(picked.isEmpty()) << picked.join(u'\n').toStdString();
    EXPECT_FALSE(testing_env::spinUntil([&] { return testing_env::activeWindowId() != other.id(); }, 2000))
        << "the keyboard was taken from the other program";
    EXPECT_TRUE(testing_env::liesAbove(other.id(), *FormMain)) << "the main window lies above the other program";
}

// A box minimised on its own (a window manager may offer a button for it, and a command from outside can do it
// anyway) comes back with the window it blocks, whichever way the user calls for that: in front of every window of
// the program with the keyboard, and above the stay-on-top status window while that shows. The user works in another
// program meanwhile, so that the window manager hands the keyboard to none of the program's windows as the box goes.
// A box of the main window may be minimised together with the main window; the task list then holds the main window
// alone, for the user to pick. A window manager that refuses to minimise a box leaves it in front.
TEST_F(BoxesOnDesktopTest, ABoxMinimisedOnItsOwnComesBackWithTheWindowItBlocks)
{
    testing_env::OtherProgramWindow other(QStringLiteral("Another Program"), {700, 800, 500, 150}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }, 5000));
    bool minimisesBoxes = true;
    const auto pickFromTheTaskList = [](const QWidget& box) {
        const WId listed = testing_env::stackingOrder().contains(box.windowHandle()->winId())
                               ? box.windowHandle()->winId()
                               : FormMain->windowHandle()->winId();
        testing_env::pickAsUser(listed);
    };
    const struct {
        const char* road;
        std::function<void(const QWidget& box)> call;
    } roads[] = {
        {"the main window picked", [](const QWidget&) { testing_env::pickAsUser(FormMain->windowHandle()->winId()); }},
        {"a second start", [](const QWidget&) { FormMain->Dispatch(WM_RESTORE_APP); }},
        {"the box picked from the task list", pickFromTheTaskList},
    };
    for (const BlockingBox& each : blockingBoxes) {
        SCOPED_TRACE(each.box);
        showStatusWindowAsIn(each);
        for (const auto& way : roads) {
            SCOPED_TRACE(way.road);
            testing_env::pickAsUser(FormMain->windowHandle()->winId());
            const QString notActive = testing_env::waitUntilActive(*FormMain);
            ASSERT_TRUE(notActive.isEmpty()) << notActive.toStdString();
            QStringList backInFront;
            openBlockingBox(each, [&](QDialog& box) {
                // The user turns to the other program once the window manager has dealt with the box's showing: a
                // busy one may yet answer the program's requests for the box after a pick that comes sooner.
                problems = testing_env::whyNotInFrontOnceSettled(box);
                testing_env::pickAsUser(other.id());
                if (!testing_env::spinUntil([&] { return testing_env::activeWindowId() == other.id(); }, 5000))
                    problems << QStringLiteral("the other program did not get the keyboard");
                // A window manager that refused once refuses every time: the wait for it is spent once.
                minimisesBoxes = minimisesBoxes && testing_env::minimiseAsUser(box);
                way.call(box);
                backInFront = testing_env::whyNotInFrontOnceSettled(box);
                for (const QString& title : testing_env::programWindowsAbove(box))
                    backInFront << QStringLiteral("\"%1\" lies above it").arg(title);
                if (each.statusShows && !testing_env::keptAbove(box))
                    backInFront << QStringLiteral("it is not kept above other programs with the status window");
                box.reject();
            });
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            EXPECT_TRUE(backInFront.isEmpty()) << "called back: " << backInFront.join(u'\n').toStdString();
        }
    }
}

TEST_F(BoxesOnDesktopTest, AStayOnTopWindowOpeningWhileABoxShowsLeavesTheBoxInFront)
{
    testing_env::driveNextModal<QMessageBox>([this](QMessageBox& box) {
        seen = true;
        FormInfo->show();
        problems = testing_env::waitUntilInFront(box);
        box.reject();
    });
    MsgBox->ShowAlways(QStringLiteral("The Marlot responded with an error."), MsgBoxStyle::MB_ICONERROR);
    expectSeenInFront();
}

} // namespace

