// The built program making automated contacts nobody pressed for (started for one, or handed one by a second copy)
// while the user types words with spaces into another program: every window the contact shows comes up without the
// keyboard, each key stays in the program the user types in, and the contact runs to its end unanswered. Offscreen
// there is no X server to type on, and this is skipped.

#include "BuiltProgramFixture.h"
#include "OtherProgramWindow.h"
#include "WindowStacking.h"

#include <QElapsedTimer>
#include <functional>

namespace {

const QString ProgramTitle = "^Corvane Kestrum Plus$";
const QString AutomatedContactTitle = "^Automated Contact";

class UnattendedContactOnDesktopTest : public BuiltProgramFixture {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        BuiltProgramFixture::SetUp();
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("DataFilePath", programFolder());
        registry.writeBool("AutoExport", false);
        registry.writeBool("CreateAutoLog", true);
    }

    QByteArray readAutoLog() const
    {
        QFile autoLog(programFolder() + "/Autolog.txt");
        return autoLog.open(QIODevice::ReadOnly) ? autoLog.readAll() : QByteArray();
    }

    // An idle first copy with its main window on the screen.
    QProcess& startIdleFirstCopy()
    {
        QProcess& first = startKestrum({});
        EXPECT_TRUE(testing_env::spinUntil([this] { return QFile::exists(dataFile("applications/kestrum.desktop")); },
                                           ContactTimeoutMs));
        EXPECT_TRUE(testing_env::spinUntil([] { return visibleWindowsNamed(ProgramTitle).size() == 1; }, ContactTimeoutMs));
        return first;
    }

    // The user's other program, with the keyboard: the user turns to it as a user does, with a press, which ends
    // whatever the program still asked for its own windows as it started.
    static std::unique_ptr<testing_env::OtherProgramWindow> otherProgramWithTheKeyboard()
    {
        auto other = std::make_unique<testing_env::OtherProgramWindow>("Notes", QRect(100, 600, 600, 300), false);
        const WId id = other->id();
        QProcess::execute("xdotool", {"key", "shift"});
        EXPECT_TRUE(testing_env::spinUntil(
            [id] {
                QProcess::execute("xdotool", {"windowactivate", "--sync", QString::number(id)});
                return testing_env::activeWindowId() == id;
            },
            ContactTimeoutMs))
            << "the other program did not take the keyboard";
        return other;
    }

    // Words with spaces typed into whatever has the keyboard, as the user goes on typing, until done holds; the keys
    // typed.
    static int typeUntil(const std::function<bool()>& done)
    {
        QElapsedTimer typing;
        typing.start();
        int typed = 0;
        while (!done() && typing.elapsed() < 2 * ContactTimeoutMs) {
            QProcess::execute("xdotool", {"type", "--delay", "40", "ab cd "});
            typed += 6;
        }
        return typed;
    }

    // Each key typed reached the other program, none of them a window of the contact.
    static void expectEveryKeyIn(testing_env::OtherProgramWindow& other, int typed)
    {
        EXPECT_TRUE(testing_env::spinUntil([&] { return other.keysTyped() >= typed; }, 5000))
            << other.keysTyped() << " of the " << typed << " keys reached the program the user typed in";
    }
};

// Started minimised, as the scheduler starts it for an event set to run minimised: the contact, its windows and the
// program's end come and go while the user types.
TEST_F(UnattendedContactOnDesktopTest, AContactStartedMinimisedRunsToItsEndWhileTheUserTypesElsewhere)
{
    startLogger();
    const auto other = otherProgramWithTheKeyboard();
    QProcess& kestrum = startKestrum({"/AUTO_DIRECT", "/MINIMIZE"});
    const int typed = typeUntil([&] { return kestrum.waitForFinished(0) || kestrum.state() == QProcess::NotRunning; });

    EXPECT_EQ(kestrum.state(), QProcess::NotRunning) << "the contact did not end the program";
    EXPECT_TRUE(readAutoLog().contains(" All done.")) << readAutoLog().toStdString();
    EXPECT_FALSE(readAutoLog().contains("aborted by user")) << readAutoLog().toStdString();
    expectEveryKeyIn(*other, typed);
}

// Handed to an idle copy, the contact brings the main window forward and runs in its Automated Contact window, which
// closes once it has ended; the main window's buttons are no more pressed than the contact's Cancel.
TEST_F(UnattendedContactOnDesktopTest, AContactHandedToAnIdleCopyRunsToItsEndWhileTheUserTypesElsewhere)
{
    startLogger();
    QProcess& first = startIdleFirstCopy();
    const auto other = otherProgramWithTheKeyboard();
    startKestrum({"/AUTO_DIRECT"});
    bool contactShown = false;
    const int typed = typeUntil([&] {
        const bool shows = !visibleWindowsNamed(AutomatedContactTitle).isEmpty();
        contactShown = contactShown || shows;
        return readAutoLog().contains(" All done.") && contactShown && !shows;
    });

    EXPECT_TRUE(contactShown) << "the contact's window never showed";
    EXPECT_TRUE(readAutoLog().contains(" All done.")) << readAutoLog().toStdString();
    EXPECT_FALSE(readAutoLog().contains("aborted by user")) << readAutoLog().toStdString();
    first.waitForFinished(0); // hears of an end
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy was ended";
    expectEveryKeyIn(*other, typed);
}

// A handed-over contact that fails leaves its warning on the screen: it stays there, unanswered, for the user to
// read, however many keys the user types meanwhile.
TEST_F(UnattendedContactOnDesktopTest, AFailedContactsWarningWaitsForTheUserWhileTheUserTypesElsewhere)
{
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ComPortDevice1", programFolder() + "/no-such-port");
    }
    QProcess& first = startIdleFirstCopy();
    const auto other = otherProgramWithTheKeyboard();
    startKestrum({"/AUTO_DIRECT"});
    int typed = typeUntil([&] { return visibleWindowsNamed(ProgramTitle).size() == 2; }); // the main window and the warning
    ASSERT_EQ(visibleWindowsNamed(ProgramTitle).size(), 2) << "the warning did not show";
    typed += typeUntil([chunks = 0]() mutable { return ++chunks > 5; }); // and the user goes on typing

    EXPECT_EQ(visibleWindowsNamed(ProgramTitle).size(), 2) << "the warning was answered";
    EXPECT_TRUE(readAutoLog().contains(" Connection failed.")) << readAutoLog().toStdString();
    first.waitForFinished(0); // hears of an end
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy was ended";
    expectEveryKeyIn(*other, typed);
}

} // namespace
