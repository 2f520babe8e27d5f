// The application object is the process's one QApplication, so these tests have a main of their own.
#include "platform/ui/Application.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <stdexcept>

using platform::ui::Application;

namespace {
Application* application = nullptr;
}

// Qt's widget code is built without exception support: an exception passing through it skips the
// destructors of Qt's own objects on the way, a few bytes per exception that the leak checker reports.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6Core.so\nleak:libQt6Gui.so\nleak:libQt6Widgets.so\n"; }

TEST(Application, TerminateBeforeTheLoopSkipsIt)
{
    bool loopRan = false;
    QTimer loopProbe;
    loopProbe.setSingleShot(true);
    QObject::connect(&loopProbe, &QTimer::timeout, [&] {
        loopRan = true;
        application->exit(3);
    });
    loopProbe.start(0);
    application->terminate();
    EXPECT_TRUE(application->isTerminated());
    EXPECT_EQ(application->run(), 0);
    EXPECT_FALSE(loopRan);
}

TEST(Application, TerminateInTheLoopLeavesItWithoutAskingTheWindows)
{
    struct StubbornWindow : QWidget {
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    } window;
    window.show();
    QTimer::singleShot(0, application, &Application::terminate);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(window.isVisible());
}

// The window manager's close that comes while the program's own close asks its question is turned down: the
// window keeps its native window and closes at a later request.
TEST(Application, ACloseThatComesWhileTheWindowDecidesOnOneIsTurnedDown)
{
    struct AskingWindow : QWidget {
        bool refuse = true;
        bool secondAccepted = true;
        void closeEvent(QCloseEvent* event) override
        {
            QCloseEvent fromWindowManager;
            QCoreApplication::sendEvent(windowHandle(), &fromWindowManager);
            secondAccepted = fromWindowManager.isAccepted();
            event->setAccepted(!refuse);
        }
    } window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.secondAccepted);
    EXPECT_TRUE(window.isVisible());
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_NE(window.windowHandle()->handle(), nullptr) << "the native window is still there";

    window.refuse = false;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST(Application, ExceptionsInHandlersAreShownAndTheLoopGoesOn)
{
    QStringList shown;
    Application::setExceptionReporterForTesting([&](const QString& message) { shown << message; });
    QPushButton button("Go");
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("Disk full"); });
    button.show();
    QTimer::singleShot(0, [&] { QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center()); });
    QTimer::singleShot(0, [] { throw 42; });
    int ticksAfter = 0;
    QTimer::singleShot(20, [&] {
        ++ticksAfter;
        QCoreApplication::exit(5);
    });
    EXPECT_EQ(QCoreApplication::exec(), 5);
    EXPECT_EQ(ticksAfter, 1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Disk full");
    EXPECT_FALSE(shown[1].isEmpty());
    Application::setExceptionReporterForTesting({});
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    application = &app;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
