// Every window opens whole within the screen's available area, frame included, and a box over the window it
// belongs to. Offscreen the program places every window itself; on a desktop (on-desktop) the window manager
// frames them and places those the program leaves to it.

#include "platform/ui/WholeOnScreen.h"
#include "TestEnvironment.h"
#include "WindowStacking.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

QRect availableArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

std::string describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

// The native window's frame: the widget keeps the frame it saw at its last move, and a window the window manager
// frames where it was asked to be does not move.
QRect frameOf(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

// On a desktop the frame counts once the window manager has put it around the window.
bool framed(const QWidget& window) { return !testing_env::onDesktop() || frameOf(window) != window.geometry(); }

// Shows the window and waits until it lies whole within the available area; false when it never does.
bool opensWhole(QWidget& window)
{
    testing_env::showWindow(window);
    return testing_env::spinUntil(
        [&] { return framed(window) && availableArea().contains(frameOf(window)); }, 5000);
}

class WholeOnScreenTest : public ::testing::Test {
protected:
    // The window the user works in, in the screen's bottom right quarter: away from where Qt puts a window not
    // shown yet.
    void showOwner()
    {
        owner.setWindowTitle(QStringLiteral("Owner"));
        owner.resize(availableArea().size() / 2 - QSize(60, 60));
        owner.move(availableArea().center() + QPoint(10, 10));
        testing_env::showWindow(owner);
        owner.activateWindow();
        ASSERT_TRUE(testing_env::spinUntil([&] { return QApplication::activeWindow() == &owner && framed(owner); }));
    }

    void expectOverOwner(const QWidget& window)
    {
        EXPECT_TRUE(owner.frameGeometry().contains(window.frameGeometry().center()))
            << describe(window.frameGeometry()) << " is not over the owner at " << describe(owner.frameGeometry());
    }

    QWidget owner;
};

TEST_F(WholeOnScreenTest, AWindowPlacedPartlyOffTheScreenOpensWholeWithinIt)
{
    const QRect area = availableArea();
    const struct {
        const char* where;
        QPoint place;
    } cases[] = {
        {"below the bottom", {area.left() + 2, area.bottom() - 250}},
        {"above the top", {area.left() + 100, area.top() - 87}},
        {"beyond the right", {area.right() - 100, area.top() + 50}},
        {"left of the left", {area.left() - 200, area.top() + 50}},
    };
    for (const auto& place : cases) {
        QWidget window;
        window.setWindowTitle(QString::fromLatin1(place.where));
        window.resize(500, 400);
        window.move(place.place);
        EXPECT_TRUE(opensWhole(window)) << place.where << ": " << describe(window.frameGeometry()) << " within "
                                        << describe(area);
        EXPECT_EQ(window.size(), QSize(500, 400)) << place.where;
    }
}

TEST_F(WholeOnScreenTest, AWindowLargerThanTheScreenIsMadeSmallerToOpenWhole)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Large"));
    window.resize(availableArea().size() + QSize(300, 300));
    window.move(availableArea().topLeft());
    EXPECT_TRUE(opensWhole(window)) << describe(window.frameGeometry()) << " within " << describe(availableArea());
}

// The window manager places a window the program leaves to it, and may leave part of it off the screen.
TEST_F(WholeOnScreenTest, AWindowTheWindowManagerPlacesOpensWhole)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tall"));
    window.resize(600, availableArea().height());
    EXPECT_TRUE(opensWhole(window)) << describe(window.frameGeometry()) << " within " << describe(availableArea());
}

TEST_F(WholeOnScreenTest, AWindowPlacedWhereNoScreenIsOpensOverTheWindowInUse)
{
    showOwner();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Far away"));
    window.resize(300, 200);
    window.move(availableArea().bottomRight() + QPoint(3000, 3000));
    EXPECT_TRUE(opensWhole(window)) << describe(window.frameGeometry());
    expectOverOwner(window);
}

// Qt centres a box on its parent window, which has the placeholder place in the screen's corner until it is
// first shown: a save dialog of a window not shown yet.
TEST_F(WholeOnScreenTest, ABoxOfAWindowNotShownOpensOverTheWindowInUse)
{
    showOwner();
    QWidget notShown;
    QFileDialog box(&notShown, QStringLiteral("Save As"));
    box.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_TRUE(opensWhole(box)) << describe(box.frameGeometry());
    expectOverOwner(box);
}

// A stay-on-top window over the middle of the window the user works in, as the status window of a connected
// logger stays above every window of the program.
class BesideStayOnTopTest : public WholeOnScreenTest {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        showOwner();
        onTop.setWindowTitle(QStringLiteral("Stays on top"));
        onTop.resize(400, 330);
        onTop.move(owner.frameGeometry().center() - QPoint(200, 165));
        testing_env::showWindow(onTop);
        ASSERT_TRUE(testing_env::spinUntil([&] { return framed(onTop); }));
    }

    QWidget onTop{nullptr, Qt::Window | Qt::WindowStaysOnTopHint};
};

// The window manager puts a window it places in the middle of the screen or of the window in use, Qt a dialog over
// its owner, and a place kept from an earlier run may lie anywhere: beneath the stay-on-top window, but for the room
// beside it.
TEST_F(BesideStayOnTopTest, AWindowOpenedForTheFirstTimeOpensBesideAStayOnTopWindow)
{
    QWidget leftToTheWindowManager;
    QDialog centredByQt(&owner);
    QWidget keptFromAnEarlierRun;
    keptFromAnEarlierRun.move(frameOf(onTop).topLeft() + QPoint(50, 40));
    const struct {
        const char* placedBy;
        QWidget* window;
    } cases[] = {{"the window manager", &leftToTheWindowManager}, {"Qt", &centredByQt}, {"an earlier run", &keptFromAnEarlierRun}};
    for (const auto& opened : cases) {
        opened.window->setWindowTitle(QString::fromLatin1(opened.placedBy));
        opened.window->resize(420, 300);
        EXPECT_TRUE(opensWhole(*opened.window)) << opened.placedBy << ": " << describe(frameOf(*opened.window));
        EXPECT_FALSE(frameOf(*opened.window).intersects(frameOf(onTop)))
            << "placed by " << opened.placedBy << ": " << describe(frameOf(*opened.window)) << " lies beneath "
            << describe(frameOf(onTop));
        opened.window->hide();
    }
}

// Shown again in the same run, a window opens where the user left it, not where the window manager or Qt would
// place it anew, nor beside the stay-on-top window that has come over the window in use meanwhile.
TEST_F(BesideStayOnTopTest, AWindowShownAgainOpensWhereTheUserLeftIt)
{
    QWidget leftToTheWindowManager;
    QDialog centredByQt(&owner);
    QDialog ofNoWindow;
    const struct {
        const char* placedBy;
        QWidget* window;
    } cases[] = {{"the window manager", &leftToTheWindowManager}, {"Qt", &centredByQt}, {"Qt, of no window", &ofNoWindow}};
    for (const auto& opened : cases) {
        SCOPED_TRACE(opened.placedBy);
        onTop.hide();
        opened.window->setWindowTitle(QString::fromLatin1(opened.placedBy));
        opened.window->resize(300, 200);
        ASSERT_TRUE(opensWhole(*opened.window)) << describe(frameOf(*opened.window));
        const QPoint grip = testing_env::titleBarOf(*opened.window) - frameOf(*opened.window).topLeft();
        const QPoint leftAt = availableArea().topLeft() + QPoint(40, 40);
        ASSERT_GT((frameOf(*opened.window).topLeft() - leftAt).manhattanLength(), 100) << "it already stands there";
        // A window manager busy with the window's last request may let a drag go by: the user drags once more.
        const auto whereTheUserLeftIt = [&] { return (frameOf(*opened.window).topLeft() - leftAt).manhattanLength() < 20; };
        for (int drag = 0; drag < 3 && !whereTheUserLeftIt(); ++drag) {
            testing_env::dragTitleBarAsUser(*opened.window, leftAt + grip);
            testing_env::spinUntil(whereTheUserLeftIt, 2000);
        }
        ASSERT_TRUE(whereTheUserLeftIt()) << "the drag left it at " << describe(frameOf(*opened.window));
        const QPoint left = frameOf(*opened.window).topLeft();
        opened.window->hide();
        testing_env::showWindow(onTop);
        ASSERT_TRUE(testing_env::spinUntil([&] { return framed(onTop); }));
        testing_env::showWindow(*opened.window);
        EXPECT_TRUE(testing_env::spinUntil([&] { return framed(*opened.window) && frameOf(*opened.window).topLeft() == left; }))
            << describe(frameOf(*opened.window)) << " instead of at " << left.x() << "," << left.y();
        opened.window->hide();
    }
}

// A window closed as soon as it opened, before it was on the screen, was never moved by the user: shown again
// while the stay-on-top window shows, it opens beside it.
TEST_F(BesideStayOnTopTest, AWindowClosedAsItOpenedOpensBesideAStayOnTopWindowLater)
{
    onTop.hide();
    QDialog centredByQt(&owner);
    centredByQt.setWindowTitle(QStringLiteral("Closed at once"));
    centredByQt.resize(420, 300);
    centredByQt.show();
    centredByQt.hide();
    testing_env::showWindow(onTop);
    ASSERT_TRUE(testing_env::spinUntil([&] { return framed(onTop); }));
    EXPECT_TRUE(opensWhole(centredByQt)) << describe(frameOf(centredByQt));
    EXPECT_FALSE(frameOf(centredByQt).intersects(frameOf(onTop)))
        << describe(frameOf(centredByQt)) << " lies beneath " << describe(frameOf(onTop));
}

// A box stays over the window it belongs to, in front of the stay-on-top window, and a window with no room beside
// it opens where it would have.
TEST_F(BesideStayOnTopTest, ABoxAndAWindowWithNoRoomBesideStayWhereTheyOpen)
{
    QDialog box(&owner);
    box.setWindowTitle(QStringLiteral("Box"));
    box.setWindowModality(Qt::WindowModal);
    box.resize(300, 150);
    EXPECT_TRUE(opensWhole(box));
    expectOverOwner(box);

    QDialog large(&owner);
    large.setWindowTitle(QStringLiteral("No room beside"));
    large.resize(availableArea().size() - QSize(100, 100));
    EXPECT_TRUE(opensWhole(large)) << describe(frameOf(large));
    EXPECT_TRUE(frameOf(large).intersects(frameOf(onTop))) << describe(frameOf(large)) << " was moved off its place";
}

// Restoring a minimised window is no new opening: it comes back where it was.
TEST_F(BesideStayOnTopTest, AWindowRestoredFromMinimisedComesBackWhereItWas)
{
    onTop.hide();
    QDialog openedBefore(&owner);
    openedBefore.setWindowTitle(QStringLiteral("Opened before"));
    openedBefore.resize(420, 300);
    ASSERT_TRUE(opensWhole(openedBefore));
    const QRect before = frameOf(openedBefore);
    testing_env::showWindow(onTop);
    openedBefore.showMinimized();
    ASSERT_TRUE(testing_env::spinUntil([&] { return !openedBefore.windowHandle()->isExposed(); }));
    openedBefore.showNormal();
    ASSERT_TRUE(testing_env::spinUntil([&] { return openedBefore.windowHandle()->isExposed(); }));
    EXPECT_EQ(frameOf(openedBefore), before) << describe(frameOf(openedBefore)) << " instead of " << describe(before);
}

TEST_F(WholeOnScreenTest, OnlyAWindowThatWasShownCountsAsShown)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Shown"));
    window.resize(200, 100);
    EXPECT_FALSE(platform::ui::wasShown(window));
    testing_env::showWindow(window);
    window.hide();
    EXPECT_TRUE(platform::ui::wasShown(window));
}

} // namespace
