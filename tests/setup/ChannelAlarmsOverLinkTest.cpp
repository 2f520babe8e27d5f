// The Alarm page of the edit-channel dialog against the simulated logger: the alarm record each alarm type
// sends for levels and delays entered on the page, and the refusals that send nothing.

#include "SimContactFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "platform/ui/GrayedCheckBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

namespace {

using testing_env::spinUntil;

// Channel 1 reads 0.0 to 100.0 in 4000 raw steps; the logger logs every 10 s and has the hardware alarms of
// the layout given.
class ChannelAlarmsOverLinkTest : public SimulatedLoggerFixture {
protected:
    // The layout number is kept for configureLogger; each subclass fixes it, at 9 or 17.
    explicit ChannelAlarmsOverLinkTest(int layout) : layout_(layout) {}

    void configureLogger(SimLogger& logger) override
    {
        logger.setup.useAlarmLayout(layout_);
        logger.setup.ranges[2] = SimSetup::rangeRecord(34, 1, 1000, 0, 4000, "'C");
        // The 10 s interval is what the delay picker starts at and the unit the delay is sent in,
        // so 1:30 goes out as 90 / 10 = 9.
        logger.logInterval = "00:00:10";
    }

    // The dialog on channel 1, active.
    static void openChannel1()
    {
        FormChannels->ChannelsCurrent = true;
        FormChannels->FillGrid();
        // Row 1 is the same row the first test reads back when it checks the grid.
        FormChannels->GridChannels->SelectRows(1, 1);
        FormChannels->TakeSelection();
        FormChannelEdit->OpenForSelection();
        FormChannelEdit->activateWindow();
        // Being an ASSERT inside a helper, a failure here ends only this helper; the calling test
        // goes on unless it checks for a fatal failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(FormChannelEdit));
    }

    // Sends Return to whatever holds focus after setFocus. For a control with a focus proxy, such
    // as the time editor's line edit, that is the child, so the key lands where a user's key
    // would.
    static void pressEnterIn(QWidget* control)
    {
        control->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    int layout_;
};

class StartStopLevelsOverLinkTest : public ChannelAlarmsOverLinkTest {
protected:
    StartStopLevelsOverLinkTest() : ChannelAlarmsOverLinkTest(9) {}
};

TEST_F(StartStopLevelsOverLinkTest, EnabledHighLevelsGoOutWithTheLowPairUnsetAndShowAfterTheReadBack)
{
    // Guards that layout 9 gives alarm type 1, the type whose write record is checked below.
    ASSERT_EQ(MarlotModel->AlarmType, 1);
    openChannel1();
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckHigh->setChecked(true);
    // Ticking High fills the levels with the start at full scale and the stop one tenth below it.
    // With 0.0 to 100.0 over 4000 steps, these are the raw 4000 and 3996 checked on the model
    // afterwards.
    EXPECT_EQ(dialog.EditHiStart->text(), "100.0");
    EXPECT_EQ(dialog.EditHiStop->text(), "99.9");
    pressEnterIn(dialog.EditHiStop);
    EXPECT_FALSE(dialog.isVisible());
    // Waits until the grid is current again and the link has nothing left to exchange, so the
    // records and the model checked next are final.
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent && exchangeDone(); }));
    EXPECT_EQ(received('w'), QList<QByteArray>{QByteArray("\x00\x0F\xA0\x0F\x9C\xFF\xFF\xFF\xFF", 9)});
    EXPECT_TRUE(receivedLetters().startsWith("wI"));
    EXPECT_EQ(MarlotModel->Channels[0].HighStart, 4000);
    EXPECT_EQ(MarlotModel->Channels[0].HighStop, 3996);
    // All cells of row 1 are gathered, so the check holds whichever columns show the start and
    // stop levels.
    QStringList row;
    for (int column = 0; column < FormChannels->GridChannels->ColCount(); ++column)
        row << FormChannels->GridChannels->Cells(column, 1);
    EXPECT_TRUE(row.contains("100.0") && row.contains("99.9")) << row.join(" | ").toStdString();
}

TEST_F(StartStopLevelsOverLinkTest, AHighStopAtTheHighStartIsRefusedWhetherLeftOrEntered)
{
    openChannel1();
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckHigh->setChecked(true);
    // Focus goes to the stop field first, so that moving it to Cancel counts as leaving the field,
    // which runs the check.
    dialog.EditHiStop->setFocus();
    dialog.EditHiStop->setText("100.0");
    dialog.ButtonCancel->setFocus();
    EXPECT_EQ(messages, QStringList{langText(63)});
    EXPECT_EQ(messageFlags, QList<int>{MsgBoxStyle::MB_ICONINFORMATION});
    // After the refusal, focus returns to the stop field, so the value has to be corrected before
    // going on.
    EXPECT_EQ(QApplication::focusWidget(), dialog.EditHiStop);

    // Cleared so the next check counts only the message that Enter raises.
    messages.clear();
    QTest::keyClick(dialog.EditHiStop, Qt::Key_Return);
    EXPECT_EQ(messages, QStringList{langText(63)});
    EXPECT_TRUE(dialog.isVisible());
    // Neither refusal sent anything to the logger.
    EXPECT_EQ(receivedLetters(), "");
}

class FlagsAndDelayOverLinkTest : public ChannelAlarmsOverLinkTest {
protected:
    FlagsAndDelayOverLinkTest() : ChannelAlarmsOverLinkTest(17) {}
};

TEST_F(FlagsAndDelayOverLinkTest, TheDelayStartsAtTheIntervalAndGoesOutInWholeIntervals)
{
    // Layout 17 must give alarm type 3, whose record carries a delay field after the levels.
    ASSERT_EQ(MarlotModel->AlarmType, 3);
    openChannel1();
    TFormChannelEdit& dialog = *FormChannelEdit;
    dialog.CheckHigh->setChecked(true);
    dialog.CheckDelay->setChecked(true);
    // With Delay ticked, the picker starts at the logger's interval rather than at zero.
    EXPECT_EQ(dialog.DateTimePickerDelay->time(), QTime(0, 0, 10));
    dialog.DateTimePickerDelay->setTime(QTime(0, 1, 30));
    pressEnterIn(dialog.DateTimePickerDelay);
    ASSERT_TRUE(spinUntil([] { return FormChannels->ChannelsCurrent && exchangeDone(); }));
    const QList<QByteArray> sent = received('w');
    // Exactly one write record is expected, so the levels and the delay go out together.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].left(9), QByteArray("\x00\x01\x00\x0F\xA0\xFF\xA3\x00\x00", 9)) << "high set at full scale, low unset";
    EXPECT_EQ(sent[0].mid(9, 2), QByteArray("\x00\x09", 2)) << "1:30 as nine intervals of 10 s";
}

} // namespace
