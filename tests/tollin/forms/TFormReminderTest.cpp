#include "TollinFormsFixture.h"

#include "ModalDriver.h"
#include "OtherProgramWindow.h"
#include "PicksOfAnotherProgram.h"
#include "WindowStacking.h"

#include "tollin/forms/TAboutBox.h"
#include "tollin/forms/TFormEdit.h"
#include "tollin/forms/TFormReminder.h"
#include "tollin/forms/TollinWindows.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace tollin;
using namespace tollin_testing;

namespace {

class TFormReminderTest : public TollinFormsTest {
protected:
    void SetUp() override
    {
        TollinFormsTest::SetUp();
        soundFile = testing_env::writeTempFile("bell.wav", "RIFF");
    }
    TFormReminder* remind(bool soundAlarm, bool repeatAlarm, const QString& file = {})
    {
        auto* reminder = new TFormReminder;
        reminder->ShowReminder(soundAlarm, repeatAlarm, file);
        return reminder;
    }
    QString soundFile;
};

} // namespace

TEST_F(TFormReminderTest, SoundCases)
{
    const struct {
        bool sound, repeat;
        bool useFile, outputPresent, opens;
        QStringList entries;
    } cases[] = {
        {false, true, true, true, true, {}},
        {true, false, false, true, true, {"beep"}},
        {true, false, true, true, true, {"open " + soundFile, "play"}},
        {true, false, true, false, true, {"beep"}},             // no audio output
        {true, false, true, true, false, {"open " + soundFile, "beep"}}, // a file the player refuses
    };
    for (const auto& c : cases) {
        sounds.entries.clear();
        sounds.outputPresent = c.outputPresent;
        sounds.opens = c.opens;
        TFormReminder* reminder = remind(c.sound, c.repeat, c.useFile ? soundFile : QString());
        QStringList seen;
        for (const QString& entry : sounds.entries)
            seen << entry.section(u':', 1);
        EXPECT_EQ(seen, c.entries);
        EXPECT_TRUE(reminder->isVisible());
        EXPECT_TRUE(reminder->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(reminder->parentWidget(), nullptr);
        reminder->close();
    }
}

TEST_F(TFormReminderTest, RepeatsEveryTwoSecondsUntilOk)
{
    TFormReminder* reminder = remind(true, true);
    EXPECT_EQ(reminder->TimerBeep->interval(), 2000);
    ASSERT_TRUE(testing_env::spinUntil([this] { return sounds.count("beep") >= 3; }, 20000));
    QPointer<TFormReminder> guard(reminder);
    reminder->Button1->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()); // freed when closed
}

TEST_F(TFormReminderTest, CloseBoxAndOkStopOnlyTheirOwnSound)
{
    TFormReminder* first = remind(true, true);
    TFormReminder* second = remind(true, true);
    first->Button1->click();
    EXPECT_FALSE(first->TimerBeep->isActive());
    EXPECT_TRUE(second->TimerBeep->isActive());
    second->close(); // the title bar's close box
    EXPECT_FALSE(second->TimerBeep->isActive());
}

TEST_F(TFormReminderTest, LateOpenErrorSwitchesToTheBeep)
{
    remind(true, true, soundFile);
    ASSERT_EQ(sinks.size(), 1u);
    EXPECT_EQ(sounds.count("play"), 1);
    sinks[0]->fail();
    EXPECT_EQ(sounds.count("beep"), 1);
    EXPECT_TRUE(testing_env::spinUntil([this] { return sounds.count("beep") == 2; }, 20000));
    EXPECT_EQ(sounds.count("play"), 1);
}

TEST_F(TFormReminderTest, EngineRemindersOpenWithTitleAndMessage)
{
    makeMainWindow();
    main->ShowReminder("Tea", "Kettle\non", false, false, {});
    ASSERT_FALSE(main->CurrentReminder.isNull());
    EXPECT_EQ(main->CurrentReminder->Title->text(), "Tea");
    EXPECT_EQ(main->CurrentReminder->MemoMessage->toPlainText(), "Kettle\non");
    main->CurrentReminder->close();
    EXPECT_TRUE(main->isVisible()); // Tollin goes on
}

TEST_F(TFormReminderTest, AboutBoxShowsTheVersionAndClosesOnAClick)
{
    makeMainWindow();
    main->About1->trigger();
    TAboutBox& about = *main->AboutBox;
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.Version->text(), "Version: 1.1.7.0");
    EXPECT_EQ(TAboutBox::GetVersionString("FileVersion"), "1.1.7.0");
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(about.Comments, &click);
    EXPECT_FALSE(about.isVisible());
}

namespace {

// On a desktop with a window manager, with another program's stay-on-top window on the screen (Kestrum's cursor
// table). Offscreen there is no window manager and this is skipped.
class ReminderOnDesktopTest : public TFormReminderTest {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        TFormReminderTest::SetUp();
    }

    // Tollin's window shown with one event, whose editor the user has opened and works in.
    void openTheEventEditor()
    {
        writeSettings("[Event0]\r\nEnabled=1\r\nName=A\r\nType=Reminder\r\nFrequency=Daily\r\nHour=8\r\nSunday=1\r\n");
        makeMainWindow();
        main->Restore1->trigger();
        main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
        main->Edit1->trigger();
        ASSERT_TRUE(testing_env::whyNotInFrontOnceSettled(*main->FormEdit).isEmpty());
    }
};

// The window manager may give the keyboard to the other program's window as the reminder goes: Tollin's window,
// where the user worked, takes it back, and keeps it.
TEST_F(ReminderOnDesktopTest, AReminderClosedByEnterLeavesTheKeyboardInTollinsWindowNotInAnotherProgram)
{
    makeMainWindow();
    const testing_env::OtherProgramWindow other(QStringLiteral("Cursor Readings"), {600, 100, 300, 250}, true);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }))
        << "the other program's window did not map";
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(other.id())});
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::activeWindowId() == other.id(); }))
        << "the other program's window did not take the keyboard";
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(main->windowHandle()->winId())});
    // As the window manager has it, not only as the program last heard: the user works in Tollin's window.
    const QStringList notInFront = testing_env::whyNotInFrontOnceSettled(*main);
    ASSERT_TRUE(notInFront.isEmpty()) << notInFront.join(", ").toStdString();

    main->ShowReminder("Tea", "Kettle on", false, false, {});
    ASSERT_FALSE(main->CurrentReminder.isNull());
    ASSERT_TRUE(testing_env::waitUntilActive(*main->CurrentReminder).isEmpty());
    const WId reminder = main->CurrentReminder->windowHandle()->winId();
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(testing_env::spinUntil([&] { return main->CurrentReminder.isNull() || !main->CurrentReminder->isVisible(); }, 5000))
        << "Enter did not close the reminder";
    const QString settled = testing_env::waitUntilActiveAfterClosing(*main, reminder);
    EXPECT_TRUE(settled.isEmpty()) << settled.toStdString();
    EXPECT_FALSE(testing_env::spinUntil([&] { return testing_env::activeWindowId() != main->windowHandle()->winId(); }, 1500))
        << "the keyboard went on to another window";
}

// A reminder due while one of Tollin's own dialogs is open comes in front of it with the keyboard; closed by Enter,
// it hands the keyboard back to the dialog, which is still open for its answer.
TEST_F(ReminderOnDesktopTest, AReminderComesInFrontOfTollinsOwnDialogsWhichKeepTheirAnswer)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=A\r\nType=Reminder\r\nFrequency=Daily\r\nHour=8\r\nSunday=1\r\n");
    makeMainWindow();
    main->Restore1->trigger();
    ASSERT_TRUE(testing_env::whyNotInFrontOnceSettled(*main).isEmpty());
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));

    // The problems seen, empty when there are none; the dialog is left open.
    const auto remindOver = [this](QWidget& dialog) {
        QStringList problems = testing_env::whyNotInFrontOnceSettled(dialog);
        if (!problems.isEmpty())
            return "before the reminder: " + problems.join(", ").toStdString();
        main->ShowReminder("Tea", "Kettle on", false, false, {});
        QPointer<TFormReminder> reminder = main->CurrentReminder;
        for (const QString& problem : testing_env::whyNotInFrontOnceSettled(*reminder))
            problems << "the reminder: " + problem;
        const WId closed = reminder->windowHandle()->winId();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        if (!testing_env::spinUntil([&] { return reminder.isNull() || !reminder->isVisible(); }, 5000))
            return (problems << "Enter did not close the reminder").join(", ").toStdString();
        if (const QString settled = testing_env::waitUntilActiveAfterClosing(dialog, closed); !settled.isEmpty())
            problems << "after the reminder: " + settled;
        return problems.join(", ").toStdString();
    };

    EXPECT_EQ(remindOver(*[this] {
                  main->Edit1->trigger();
                  return main->FormEdit;
              }()),
              "") << "the event editor";
    EXPECT_TRUE(main->FormEdit->isVisible());
    main->FormEdit->ButtonCancel->click();

    main->About1->trigger();
    EXPECT_EQ(remindOver(*main->AboutBox), "") << "the About box";
    EXPECT_TRUE(main->AboutBox->isVisible());
    main->AboutBox->accept();

    setMessageAnswererForTesting({}); // the real question
    installMessageBoxes();
    std::string overTheQuestion = "the question did not show";
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& question) {
        overTheQuestion = remindOver(question);
        question.button(QMessageBox::No)->click();
    });
    main->Delete1->trigger();
    EXPECT_EQ(overTheQuestion, "") << "the Delete question";
    EXPECT_EQ(main->Events.count(), 1);
}

// Two reminders due in the same minute, over the window the user works in: the newer one is in front with the
// keyboard; Enter closes it and the keyboard goes to the reminder still in front, never to the window beneath
// both, and only then, with the next Enter, to that window, which still waits for its answer. A second Enter
// answers no question, stores no edit and opens no editor the user has not seen.
TEST_F(ReminderOnDesktopTest, TwoRemindersInOneMinuteHandTheKeyboardToTheOneStillInFront)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=A\r\nType=Reminder\r\nFrequency=Daily\r\nHour=8\r\nSunday=1\r\n");
    makeMainWindow();
    main->Restore1->trigger();
    ASSERT_TRUE(testing_env::whyNotInFrontOnceSettled(*main).isEmpty());
    main->ListViewEvents->setFocus();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));

    // Enter closes the reminder, and the next window takes the keyboard and keeps it; false when it did not.
    const auto enterClosesOnto = [](QPointer<TFormReminder> reminder, const QWidget& next, const QString& nextName,
                                    QStringList& problems) {
        const WId closed = reminder->windowHandle()->winId();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        if (!testing_env::spinUntil([&] { return reminder.isNull() || !reminder->isVisible(); }, 5000)) {
            problems << "Enter did not close the reminder before " + nextName;
            return false;
        }
        if (const QString settled = testing_env::waitUntilActiveAfterClosing(next, closed); !settled.isEmpty())
            problems << nextName + ": " + settled;
        else if (testing_env::spinUntil([&] { return QApplication::activeWindow() != &next; }, 1500))
            problems << "the keyboard went on from " + nextName;
        return problems.isEmpty();
    };
    // The problems seen, empty when there are none; the covered window is left open.
    const auto twoRemindersOver = [&](QWidget& covered) {
        QStringList problems = testing_env::whyNotInFrontOnceSettled(covered);
        if (!problems.isEmpty())
            return "before the reminders: " + problems.join(", ").toStdString();
        main->ShowReminder("Tea", "Kettle on", false, false, {});
        const QPointer<TFormReminder> first = main->CurrentReminder;
        main->ShowReminder("Cake", "Oven off", false, false, {});
        const QPointer<TFormReminder> second = main->CurrentReminder;
        for (const QString& problem : testing_env::whyNotInFrontOnceSettled(*second))
            problems << "the newer reminder: " + problem;
        if (problems.isEmpty() && enterClosesOnto(second, *first, "the older reminder", problems))
            enterClosesOnto(first, covered, "the covered window", problems);
        for (TFormReminder* left : {first.data(), second.data()})
            if (left)
                left->close();
        return problems.join(", ").toStdString();
    };

    EXPECT_EQ(twoRemindersOver(*main), "") << "Tollin's window";
    EXPECT_FALSE(main->FormEdit->isVisible()) << "an Enter opened the editor";

    main->Edit1->trigger();
    EXPECT_EQ(twoRemindersOver(*main->FormEdit), "") << "the event editor";
    EXPECT_TRUE(main->FormEdit->isVisible()) << "an Enter closed the editor";
    main->FormEdit->ButtonCancel->click();

    setMessageAnswererForTesting({}); // the real question
    installMessageBoxes();
    std::string overTheQuestion = "the question did not show";
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& question) {
        overTheQuestion = twoRemindersOver(question);
        if (question.isVisible())
            question.button(QMessageBox::No)->click();
    });
    main->Delete1->trigger();
    EXPECT_EQ(overTheQuestion, "") << "the Delete question";
    EXPECT_EQ(main->Events.count(), 1) << "an Enter deleted the event";
}

// A reminder over the editor, Tollin sent to the notification area and brought back by its icon: the reminder is
// in front with the keyboard, not the window the editor blocks, and the user's first click on its OK closes it.
TEST_F(ReminderOnDesktopTest, AReminderBackFromTheTrayIsInFrontAndClosesAtTheFirstClickOnOk)
{
    ASSERT_NO_FATAL_FAILURE(openTheEventEditor());
    main->ShowReminder("Tea", "Kettle on", false, false, {});
    const QPointer<TFormReminder> reminder = main->CurrentReminder;
    ASSERT_EQ(testing_env::whyNotInFrontOnceSettled(*reminder).join(", ").toStdString(), "");

    ASSERT_TRUE(testing_env::minimiseAsUser(*main));
    ASSERT_TRUE(testing_env::spinUntil([this] { return !main->isVisible(); }, 5000)) << "not sent to the tray";
    testing_env::pressAsUserBeforeClicking(); // the double click on the icon
    emit tray->doubleClicked();
    EXPECT_EQ(testing_env::whyNotInFrontOnceSettled(*reminder).join(", ").toStdString(), "");

    const WId closed = reminder->windowHandle()->winId();
    const QPoint ok = reminder->Button1->mapTo(reminder.data(), reminder->Button1->rect().center());
    testing_env::xdotoolWhileRunning({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(closed),
                                      QString::number(ok.x()), QString::number(ok.y()), QStringLiteral("click"),
                                      QStringLiteral("1")});
    EXPECT_TRUE(testing_env::spinUntil([&] { return reminder.isNull() || !reminder->isVisible(); }, 3000))
        << "the first click on OK did not close the reminder";
    EXPECT_EQ(testing_env::waitUntilActiveAfterClosing(*main->FormEdit, closed).toStdString(), "");
    EXPECT_TRUE(main->FormEdit->isVisible());
    if (reminder)
        reminder->close();
    main->FormEdit->ButtonCancel->click();
}

// A reminder due while the user types in another program comes in front and stays there, unanswered, and every
// key goes on to the program the user types in.
TEST_F(ReminderOnDesktopTest, AReminderDueWhileTheUserTypesInAnotherProgramWaitsForTheUser)
{
    makeMainWindow();
    testing_env::OtherProgramWindow other(QStringLiteral("Notes"), {100, 600, 600, 300}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }));
    // The user picks the other program and works there: Tollin's window, just shown, no longer asks to be in front.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(other.id())});
    testing_env::xdotoolWhileRunning({QStringLiteral("key"), QStringLiteral("shift")});
    ASSERT_TRUE(testing_env::spinUntil([&] {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(other.id())});
        return testing_env::activeWindowId() == other.id();
    }));

    const QString words = QStringLiteral("ab cd ").repeated(12);
    QTimer::singleShot(700, main.get(), [this] { main->ShowReminder("Tea", "Kettle on", false, false, {}); });
    testing_env::xdotoolWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), words});

    ASSERT_FALSE(main->CurrentReminder.isNull()) << "the reminder was answered";
    EXPECT_TRUE(main->CurrentReminder->isVisible());
    EXPECT_TRUE(testing_env::stackingOrder().contains(main->CurrentReminder->windowHandle()->winId())) << "the reminder did not show";
    EXPECT_TRUE(testing_env::spinUntil([&] { return other.keysTyped() >= words.size(); }, 5000))
        << other.keysTyped() << " of the " << words.size() << " keys reached the program the user typed in";
    EXPECT_EQ(testing_env::activeWindowId(), other.id()) << "the reminder took the keyboard";
}

// Due while the user types in Tollin's event editor, the reminder takes the keyboard only once the typing pauses:
// the words typed before go on into the editor, and the key pressed after the pause answers the reminder.
TEST_F(ReminderOnDesktopTest, AReminderDueWhileTheUserTypesInTollinTakesTheKeyboardOnceTheKeysPause)
{
    ASSERT_NO_FATAL_FAILURE(openTheEventEditor());
    main->FormEdit->EditName->setFocus();
    main->FormEdit->EditName->clear();

    const QString words = QStringLiteral("ab cd ").repeated(12);
    QTimer::singleShot(700, main.get(), [this] { main->ShowReminder("Tea", "Kettle on", false, false, {}); });
    testing_env::xdotoolWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"), words});
    ASSERT_FALSE(main->CurrentReminder.isNull()) << "the reminder was answered";
    EXPECT_TRUE(testing_env::spinUntil([&] { return main->FormEdit->EditName->text() == words; }, 5000))
        << "the editor got \"" << main->FormEdit->EditName->text().toStdString() << "\"";

    const WId reminder = main->CurrentReminder->windowHandle()->winId();
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::activeWindowId() == reminder; }, 5000))
        << "the reminder never took the keyboard";
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(testing_env::spinUntil([&] { return main->CurrentReminder.isNull() || !main->CurrentReminder->isVisible(); }, 5000))
        << "Enter did not close the reminder";
    EXPECT_TRUE(main->FormEdit->isVisible()) << "the editor was answered";
}

// A reminder blocks no window: the user picks Tollin's window while it shows and works there, with the keys; the
// Delete question the user asks for belongs to Tollin's window, not to the reminder.
TEST_F(ReminderOnDesktopTest, AReminderBlocksNoWindow)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=A\r\nType=Reminder\r\nFrequency=Daily\r\nHour=8\r\nSunday=1\r\n");
    makeMainWindow();
    main->Restore1->trigger();
    main->ShowReminder("Tea", "Kettle on", false, false, {});
    ASSERT_EQ(testing_env::whyNotInFrontOnceSettled(*main->CurrentReminder).join(", ").toStdString(), "");
    testing_env::pressAsUserBeforeClicking();
    testing_env::activateAsUser(*main);
    ASSERT_EQ(testing_env::whyNotInFrontOnceSettled(*main).join(", ").toStdString(), "");
    main->ListViewEvents->setFocus();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
    setMessageAnswererForTesting({});
    installMessageBoxes();
    QWidget* owner = nullptr;
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& question) {
        owner = question.parentWidget();
        question.button(QMessageBox::No)->click();
    });
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Delete")});
    ASSERT_TRUE(testing_env::spinUntil([&] { return owner != nullptr; }, 5000)) << "the keys did not reach Tollin's window";
    EXPECT_EQ(owner, main.get());
}

// A box the user opens while a reminder shows (the event editor, the About box, the Delete question) stays on top
// with the reminder, above it, to be in front of Tollin's windows, not of the program the user picks: it lies
// beneath that one, which has the keyboard, and comes back above the reminder with the keyboard as the user picks
// Tollin again, the box or the window it blocks. The reminder stays above everything all the while.
TEST_F(ReminderOnDesktopTest, ABoxOpenedWhileAReminderShowsLiesBeneathTheProgramTheUserPicks)
{
    writeSettings("[Event0]\r\nEnabled=1\r\nName=A\r\nType=Reminder\r\nFrequency=Daily\r\nHour=8\r\nSunday=1\r\n");
    makeMainWindow();
    main->Restore1->trigger();
    main->ListViewEvents->setCurrentItem(main->ListViewEvents->topLevelItem(0));
    main->ShowReminder("Tea", "Kettle on", false, false, {});
    const QPointer<TFormReminder> reminder = main->CurrentReminder;
    ASSERT_EQ(testing_env::whyNotInFrontOnceSettled(*reminder).join(", ").toStdString(), "");
    testing_env::OtherProgramWindow other(QStringLiteral("Another Program"), {50, 800, 1100, 180}, false);
    ASSERT_TRUE(testing_env::spinUntil([&] { return testing_env::stackingOrder().contains(other.id()); }, 5000));
    const std::vector<testing_env::PickOfAnotherProgram> ways = testing_env::picksOf(other);
    testing_env::pickAsUser(main->windowHandle()->winId()); // the user works in Tollin again, where the boxes open
    ASSERT_EQ(testing_env::waitUntilActive(*main).toStdString(), "");
    const struct {
        const char* road;
        std::function<WId(const QWidget& box)> window;
    } backToTollin[] = {
        {"the box picked", [](const QWidget& box) { return box.windowHandle()->winId(); }},
        {"the window it blocks picked", [](const QWidget& box) { return box.parentWidget()->window()->windowHandle()->winId(); }},
    };

    // The user picks another program and then Tollin again, each way; the problems seen, empty when there are none.
    const auto pickAwayAndBack = [&](QWidget& box) {
        testing_env::pickAsUser(box.windowHandle()->winId()); // the user's first look at it
        QStringList problems = testing_env::waitUntilInFront(box);
        for (const auto& back : backToTollin)
            for (const auto& way : ways) {
                const QString seen = QStringLiteral("%1, then %2: ").arg(QLatin1String(way.pick), QLatin1String(back.road));
                way.asUser();
                if (!testing_env::spinUntil([&] { return testing_env::activeWindowId() == other.id(); }, 5000))
                    problems << seen + "the other program did not get the keyboard";
                if (!testing_env::spinUntil([&] { return testing_env::liesAbove(other.id(), box); }, 5000))
                    problems << seen + "the box lies above the other program the user picked";
                if (testing_env::keptAbove(box))
                    problems << seen + "the box stays above other programs";
                if (!testing_env::keptAbove(*reminder))
                    problems << seen + "the reminder no longer stays above other programs";
                testing_env::pickAsUser(back.window(box));
                for (const QString& problem : testing_env::waitUntilInFront(box))
                    problems << seen + "picked again, " + problem;
                if (!testing_env::keptAbove(box))
                    problems << seen + "the box is not above the reminder's layer again";
            }
        return problems.join(u'\n').toStdString();
    };

    setMessageAnswererForTesting({}); // the real question
    installMessageBoxes();
    const struct {
        const char* box;
        std::function<void(const std::function<void(QWidget&)>& drive)> open; // the box has closed on return
    } boxes[] = {
        {"the event editor",
         [this](const std::function<void(QWidget&)>& drive) {
             main->Edit1->trigger();
             drive(*main->FormEdit);
             main->FormEdit->ButtonCancel->click();
         }},
        {"the About box",
         [this](const std::function<void(QWidget&)>& drive) {
             main->About1->trigger();
             drive(*main->AboutBox);
             main->AboutBox->accept();
         }},
        {"the Delete question",
         [this](const std::function<void(QWidget&)>& drive) {
             testing_env::driveNextModal<QMessageBox>([&](QMessageBox& question) {
                 drive(question);
                 question.button(QMessageBox::No)->click();
             });
             main->Delete1->trigger();
         }},
    };
    for (const auto& each : boxes) {
        std::string problems = "the box did not show";
        each.open([&](QWidget& box) { problems = pickAwayAndBack(box); });
        EXPECT_EQ(problems, "") << each.box;
    }
    EXPECT_EQ(main->Events.count(), 1);
    EXPECT_FALSE(reminder.isNull()) << "the reminder was answered";
}

} // namespace
