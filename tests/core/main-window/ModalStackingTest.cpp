// On a desktop with a window manager, every box that blocks the program opens in front of every window of the
// program, the stay-on-top ones included, and takes the focus: the first contact with a logger that has no
// name yet, message boxes and dialogs over the status and channel windows, and a stay-on-top window that opens
// while a box is up. Offscreen there is no window manager and these are skipped.

#include "ModalDriver.h"
#include "SimContactFixture.h"
#include "WindowStacking.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "kestrum/setup/forms/TFormInfo.h"

#include <QMessageBox>
#include <QProcess>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Clicks at the middle of a widget and types through the X server, as a user's mouse and keyboard would: the
// window that lies on top there gets them.
void clickAsUser(const QWidget& widget)
{
    const QPoint centre = widget.mapToGlobal(widget.rect().center());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(centre.x()),
                                                  QString::number(centre.y()), QStringLiteral("click"),
                                                  QStringLiteral("1")});
}

void typeAsUser(const QString& text)
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("20"), text});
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

TEST_F(FirstContactOnDesktopTest, TheNewLoggersNameBoxOpensInFrontOfTheStatusWindowAndTakesTheName)
{
    FormMain->show();
    QStringList problems;
    bool named = false;
    const auto nameAsUser = [&](TFormType& box) {
        problems = testing_env::waitUntilInFront(box);
        EXPECT_TRUE(FormInfo->isVisible()) << "the status window shows before the name is asked";
        clickAsUser(*box.EditType);
        typeAsUser(QStringLiteral("Cellar"));
        clickAsUser(*box.ButtonOK);
        named = testing_env::spinUntil([&] { return !box.isVisible(); }, 10000);
        if (!named)
            box.reject(); // leaves the contact to end
    };
    // The box comes once the logger's configuration is read, which takes longer than a few event loop passes.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<TFormType*>(QApplication::activeModalWidget());
        if (!box)
            return;
        watcher.stop();
        nameAsUser(*box);
    });
    watcher.start(10);
    connectDirectly();
    ASSERT_TRUE(testing_env::spinUntil([] { return exchangeDone(); }, 30000));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    EXPECT_TRUE(named) << "the user's clicks did not reach the box";
    EXPECT_EQ(MarlotModel->Name, QStringLiteral("Cellar"));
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
