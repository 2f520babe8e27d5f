// The logging, clearing and metering commands of a connected logger, and the orderly exit, against the
// simulated logger on a pseudo-terminal: what the logger sees on the line for each command.

#include "SimContactFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormRunText.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using testing_env::spinUntil;

// Every message box is answered Yes unless a test sets answer. The run-text dialog is answered
// with the text and result stored by answerRunText.
class LoggingCommandsTest : public SimulatedLoggerFixture {
protected:
    LoggingCommandsTest() { answer = MsgBoxStyle::IDYES; }

    // Wraps the base fixture's check for the given connection mode in a predicate that spinUntil
    // can poll. The mode is captured by value, so the predicate outlives this call.
    static std::function<bool()> exchangeDone(int connectionMode)
    {
        return [connectionMode] { return SimulatedLoggerFixture::exchangeDone(connectionMode); };
    }

    // Waits for the exchange in connection mode 2 to finish before reading, so the letters of a
    // command still on the line are counted. If the wait times out, the EXPECT fails the test, but
    // the letters that did arrive are still returned.
    QString sentLetters()
    {
        EXPECT_TRUE(spinUntil(exchangeDone(2)));
        return receivedLetters();
    }

    // Returns the payload of the latest frame with this letter, or an empty array if none arrived.
    // Earlier frames with the same letter are ignored.
    QByteArray dataOf(char letter)
    {
        const QList<QByteArray> frames = received(letter);
        return frames.isEmpty() ? QByteArray() : frames.last();
    }

    // A logger met for the first time is named; the run-text prompt gets the text and button set here.
    int answerModal(QDialog& dialog) override
    {
        // A TFormType dialog gets the base fixture's answer. Any other modal dialog is handled as
        // the run-text prompt.
        if (qobject_cast<TFormType*>(&dialog))
            return SimulatedLoggerFixture::answerModal(dialog);
        qobject_cast<TFormRunText*>(&dialog)->EditRunText->setText(runText);
        return runTextResult;
    }

    // Switches the prompt on so that the log button shows it. The result becomes the dialog's
    // return value.
    void answerRunText(const QString& text, int result)
    {
        Core->PromptForRunText = true;
        runText = text;
        runTextResult = result;
    }

    QString runText;
    // The default is Cancel, so a prompt the test did not set up sends nothing.
    int runTextResult = TFormRunText::ResultCancel;
};

// With LogStatus '1' the log button starts a run. Seven letters go out as eight bytes, with one
// trailing blank, in the 'y' frame, and that frame goes before the start command 'B'.
TEST_F(LoggingCommandsTest, StartSendsTheRunTextPaddedToWholeWordsThenStarts)
{
    MarlotModel->LogStatus = '1';
    answerRunText("ABCDEFG", TFormRunText::ResultOK);
    FormMain->BitBtnLog->click();
    EXPECT_TRUE(spinUntil(exchangeDone(2)));
    EXPECT_EQ(dataOf('y'), QByteArray("ABCDEFG "));
    EXPECT_TRUE(sentLetters().startsWith("yB"));
}

// Cancel sends nothing and leaves the button enabled. DontAsk switches the prompt off and still
// sends the start command, but without a run text.
TEST_F(LoggingCommandsTest, CancelOnTheRunTextSendsNothingAndDontAskStopsThePrompt)
{
    MarlotModel->LogStatus = '1';
    answerRunText("ABC", TFormRunText::ResultCancel);
    FormMain->BitBtnLog->click();
    EXPECT_EQ(sentLetters(), "");
    EXPECT_TRUE(FormMain->BitBtnLog->isEnabled());

    answerRunText("ABC", TFormRunText::ResultDontAsk);
    FormMain->BitBtnLog->click();
    EXPECT_FALSE(Core->PromptForRunText);
    EXPECT_TRUE(sentLetters().startsWith("B"));
}

// With LogStatus '3' the button asks whether to stop. No sends nothing and Yes sends "DO", so the
// same question is recorded twice. Clear and refresh then each send their own letters.
TEST_F(LoggingCommandsTest, StopClearAndRefreshSendTheirCommands)
{
    Core->Confirmations = true;
    MarlotModel->LogStatus = '3';
    answer = MsgBoxStyle::IDNO;
    FormMain->BitBtnLog->click();
    EXPECT_EQ(sentLetters(), "");

    answer = MsgBoxStyle::IDYES;
    FormMain->BitBtnLog->click();
    EXPECT_EQ(sentLetters(), "DO");
    EXPECT_EQ(messages, (QStringList(2, "Are you sure you want to stop the Marlot logging?")));

    FormMain->BitBtnClearClick(); // the status window enables the button again
    EXPECT_EQ(sentLetters(), "FOX");
    FormMain->RefreshLoggerState();
    EXPECT_EQ(sentLetters(), "AXOY");
}

// The re-read waits one second per sixteen channels; a small logger is re-read at once.
TEST_F(LoggingCommandsTest, TheReReadAfterAStartWaitsByTheChannelCount)
{
    Core->PromptForRunText = false;
    // 125 channels wait 7000 ms and 17 channels wait 1000 ms. The timer is switched off after each
    // case, so the next start finds it stopped.
    const struct {
        int channels;
        int waitMs;
    } cases[] = {{125, 7000}, {17, 1000}};
    for (const auto& c : cases) {
        MarlotModel->LogStatus = '1';
        MarlotModel->NoChannels = static_cast<uint8_t>(c.channels);
        FormMain->BitBtnLogClick();
        EXPECT_TRUE(FormMain->TimerRefreshLog->isEnabled()) << c.channels;
        EXPECT_EQ(FormMain->TimerRefreshLog->interval(), c.waitMs) << c.channels;
        EXPECT_EQ(sentLetters(), "B") << c.channels;
        FormMain->TimerRefreshLog->setEnabled(false);
    }
    // Sixteen channels set no timer, so the re-read letters follow the start letter straight away.
    MarlotModel->LogStatus = '1';
    MarlotModel->NoChannels = 16;
    FormMain->BitBtnLogClick();
    EXPECT_FALSE(FormMain->TimerRefreshLog->isEnabled());
    EXPECT_EQ(sentLetters(), "BAXOY");
}

// Only the first meter click sends "H". Each tick sends "H" again, and the pulse-reset "S" follows
// only while LogStatus is '1'. A paused tick sends nothing but leaves the timer enabled.
TEST_F(LoggingCommandsTest, MeterAsksOnceAndEachTickAsksAgainWithThePulseResetOnlyWhileNotLogging)
{
    FormMain->Meter1Click();
    FormMain->Meter1Click();
    EXPECT_EQ(sentLetters(), "H");
    EXPECT_TRUE(FormMetering->Metering);
    EXPECT_TRUE(FormMeterGraph->Metering);

    FormMain->MeterTimerTimer();
    EXPECT_EQ(sentLetters(), "H");
    FormMetering->ResetPulse = true;
    MarlotModel->LogStatus = '1';
    FormMain->MeterTimerTimer();
    EXPECT_EQ(sentLetters(), "HS");
    MarlotModel->LogStatus = '3';
    FormMain->MeterTimerTimer();
    EXPECT_EQ(sentLetters(), "H");

    FormMetering->MeteringPaused = true;
    FormMain->MeterTimer->setEnabled(true);
    FormMain->MeterTimerTimer();
    EXPECT_EQ(sentLetters(), "");
    EXPECT_TRUE(FormMain->MeterTimer->isEnabled()) << "a paused tick only re-arms";
}

// The logger falls silent: the exit asks once, says "Disconnected" and the quit timer closes the window.
TEST_F(LoggingCommandsTest, ExitWhileConnectedToASilentLoggerClosesWithoutASecondQuestion)
{
    // The simulator gets a Silence fault before contact is made, so the logger stops answering.
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::Silence, '@', 0, -1}); });
    TFormUsers users; // nobody logged in: the close writes no audit entry
    FormUsers = &users;
    Core->Confirmations = true;
    FormMain->show();
    FormMain->ButtonExit->click();
    // Right after the click the window is still open, the quit is pending and the status panel
    // already shows Disconnected.
    EXPECT_TRUE(FormMain->isVisible());
    EXPECT_TRUE(FormMain->QuitPending);
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Disconnected");
    EXPECT_TRUE(spinUntil([] { return !FormMain->isVisible(); }, 60000)) << "every wake runs out its time-out first";
    // Only the exit question was asked, even though the close came later from the quit timer.
    EXPECT_EQ(messages, QStringList{"Are you sure you want to exit Kestrum?"});
    FormUsers = nullptr;
}

} // namespace
