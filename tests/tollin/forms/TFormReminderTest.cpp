#include "TollinFormsFixture.h"

#include "tollin/forms/TAboutBox.h"
#include "tollin/forms/TFormReminder.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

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
