// The built program on a desktop, driven through the X server as a user would, ended by the system (SIGTERM,
// as a logout sends) while the online graph asks about its unsaved readings after the line to the logger
// failed, or while File > Exit asks whether to exit: it ends, and stores its settings as it does at every exit.
// Offscreen there is no X server to drive it through, and this is skipped.

#include "BuiltProgramFixture.h"
#include "kestrum/core/forms/TFormMain.h"

#include <QStringList>

namespace {

const QString ProgramTitle = "^Corvane Kestrum Plus";
const QString OnlineGraphTitle = "^Online Graph$";

// The first visible window of that title that is not among those known, once there is one.
QString awaitNewWindow(const QString& pattern, const QStringList& known = {})
{
    QString found;
    testing_env::spinUntil(
        [&] {
            for (const QString& window : visibleWindowsNamed(pattern))
                if (!known.contains(window))
                    found = window;
            return !found.isEmpty();
        },
        ContactTimeoutMs);
    return found;
}

// Keys pressed in the window, which is brought to the front with the focus first.
void pressKeys(const QString& window, const QStringList& keys)
{
    QProcess::execute("xdotool", {"windowactivate", "--sync", window});
    QProcess::execute("xdotool", QStringList{"key", "--delay", "100"} + keys);
}

void typeText(const QString& window, const QString& text)
{
    QProcess::execute("xdotool", {"windowactivate", "--sync", window});
    QProcess::execute("xdotool", {"type", "--delay", "50", text});
}

class SystemCloseOnDesktopTest : public BuiltProgramFixture {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        BuiltProgramFixture::SetUp();
    }

    // SIGTERM, then the program's end with the settings its exit writes.
    static void endBySystem(QProcess& kestrum)
    {
        ::kill(static_cast<pid_t>(kestrum.processId()), SIGTERM);
        ASSERT_TRUE(kestrum.waitForFinished(ContactTimeoutMs)) << "the program did not end";
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TFormMain::PositionsKey)))
            << "the settings written at the exit are missing";
        EXPECT_TRUE(registry.valueExists("MainFormTop"));
    }
};

// Also in a program started for a modem contact on a machine without a modem: no contact starts, and the
// program is its user's.
TEST_F(SystemCloseOnDesktopTest, TheExitQuestionEndsWithTheProgram)
{
    for (const QStringList& arguments : {QStringList{}, QStringList{"/NO_MODEM", "/AUTO_MODEM:5551234"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess& kestrum = startKestrum(arguments);
        const QString mainWindow = awaitNewWindow(ProgramTitle);
        ASSERT_FALSE(mainWindow.isEmpty()) << "the main window did not show";
        pressKeys(mainWindow, {"alt+f", "x"}); // File > Exit
        ASSERT_FALSE(awaitNewWindow(ProgramTitle, {mainWindow}).isEmpty()) << "the exit did not ask";
        endBySystem(kestrum);
    }
}

TEST_F(SystemCloseOnDesktopTest, TheLineFailureQuestionOfTheOnlineGraphEndsWithTheProgram)
{
    QProcess& logger = startLogger();
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeInteger("Confirmations", 0);
        registry.writeInteger("MeterOpen", 1); // the online graph alone
    }
    QProcess& kestrum = startKestrum({});
    const QString mainWindow = awaitNewWindow(ProgramTitle);
    ASSERT_FALSE(mainWindow.isEmpty()) << "the main window did not show";

    pressKeys(mainWindow, {"alt+c", "c"}); // Contact > Direct
    const QString nameBox = awaitNewWindow("^New Marlot Name$");
    ASSERT_FALSE(nameBox.isEmpty()) << "the new logger was not named";
    typeText(nameBox, "Cellar");
    pressKeys(nameBox, {"Return"});
    // View > Meter, the second item.
    pressKeys(mainWindow, {"alt+v", "Home", "Down", "Return"});
    const QString graph = awaitNewWindow(OnlineGraphTitle);
    ASSERT_FALSE(graph.isEmpty()) << "the online graph did not show";
    ASSERT_TRUE(receivedFrames(logger, "H")) << "no readings were asked for";

    const QStringList programWindows = visibleWindowsNamed(ProgramTitle);
    stop(logger);
    const QString failure = awaitNewWindow(ProgramTitle, programWindows);
    ASSERT_FALSE(failure.isEmpty()) << "the line failure was not told";
    pressKeys(failure, {"Return"});
    ASSERT_FALSE(awaitNewWindow(OnlineGraphTitle, {graph}).isEmpty()) << "the readings were not asked about";

    endBySystem(kestrum);
}

// The link waits while a logger met for the first time is named: the end closes the name box unanswered, and the
// program ends as at every end, with the logger put to sleep and nothing false told.
TEST_F(SystemCloseOnDesktopTest, TheNewLoggerNameBoxEndsWithTheProgram)
{
    QProcess& logger = startLogger();
    QProcess& kestrum = start(programFolder() + "/kestrum", {}, QProcess::SeparateChannels);
    const QString mainWindow = awaitNewWindow(ProgramTitle);
    ASSERT_FALSE(mainWindow.isEmpty()) << "the main window did not show";
    pressKeys(mainWindow, {"alt+c", "c"}); // Contact > Direct
    ASSERT_FALSE(awaitNewWindow("^New Marlot Name$").isEmpty()) << "the new logger was not named";
    logger.readAllStandardError();

    endBySystem(kestrum);
    EXPECT_TRUE(receivedFrames(logger, "Z")) << "the logger was not put to sleep";
    const QByteArray told = kestrum.readAllStandardError();
    EXPECT_FALSE(told.contains("SerialNo was blank")) << told.toStdString();
}

} // namespace
