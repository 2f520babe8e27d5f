// Modem calls from the Communications window to the simulated modem, with the simulated logger behind it.

#include "CommsWindowFixture.h"
#include "ModemPtyRunner.h"
#include "kestrum/core/services/TLangs.h"

#include <QThread>

namespace {

using testing_env::spinUntil;
using Outcome = ModemFront::DialOutcome;

// Each test gets a simulated modem that is started in SetUp and stopped in TearDown, with windows
// that point at its device.
class ModemCallTest : public CommsWindowFixture {
protected:
    void SetUp() override
    {
        CommsWindowFixture::SetUp();
        // If the modem fails to start, the test stops here with the runner's error text.
        ASSERT_TRUE(modem.start()) << modem.errorString().toStdString();
        // The windows are made only after this, so the device and the test timeouts are already in
        // the settings when they start.
        useModemDevice(modem.devicePath());
        makeWindows();
        ASSERT_TRUE(FormComms->InitModem());
        // A connected call asks the logger for its status, as a contact does.
        window.onContact = [] { FormComms->BufferCommand(3, 'A', nullptr); };
    }

    void TearDown() override
    {
        // The windows are deleted while the modem still runs, and only then is it stopped.
        deleteWindows();
        modem.stop();
        CommsWindowFixture::TearDown();
    }

    // An ASSERT failing in a void helper returns from the helper only, and the test carries on.
    static void useModemDevice(const QString& device)
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(LinkSettings::Key, true));
        registry.writeString(QStringLiteral("ModemDevice"), device);
        writeTestTimeouts(registry);
    }

    template <typename Fn>
    auto onModem(Fn&& fn)
    {
        // Runs fn against the simulated modem and returns whatever fn returns, so the lambdas in
        // the tests can read its state.
        return modem.withModem(std::forward<Fn>(fn));
    }

    // The call is over: the modem is on hook, the port closed and the main window idle again.
    void expectCallDropped()
    {
        ASSERT_TRUE(spinUntil([this] { return window.resets > 0; }));
        EXPECT_FALSE(FormComms->CallActive);
        EXPECT_FALSE(FormComms->Link.Port().isOpen());
        EXPECT_FALSE(onModem([](ModemFront& front) { return front.callUp(); }));
    }

    ModemPtyRunner modem;
};

// Start-up initialises the modem without opening or probing any device.
TEST_F(ModemCallTest, InitialisingTheModemTouchesNoDevice)
{
    EXPECT_TRUE(FormComms->LineOpen);
    EXPECT_FALSE(FormComms->Link.Port().isOpen());
    // The pause gives any stray write time to reach the modem before its command list is checked.
    QThread::msleep(50);
    EXPECT_TRUE(onModem([](ModemFront& front) { return front.commands(); }).isEmpty());
}

TEST_F(ModemCallTest, ACallConnectsExchangesStatusWithTheLoggerAndHangsUp)
{
    FormComms->Dial();
    ASSERT_TRUE(spinUntil([this] { return window.succeeded > 0; }));

    EXPECT_EQ(window.contacts, 1);
    EXPECT_EQ(onModem([](ModemFront& front) { return front.dialled(); }), QList<QByteArray>{"0123456"});
    EXPECT_EQ(onModem([](ModemFront& front) { return front.commands().first(); }), "AT&FE0V1Q0X4");
    // Three captions in order, the last one showing the connect rate between two texts.
    EXPECT_EQ(window.captions,
              QStringList({langText(74), langText(73), langText(72) + QStringLiteral("9600") + langText(69)}));
    EXPECT_EQ(FormComms->Link.LinkRate, 9600u);
    EXPECT_EQ(FormComms->Link.Status(), CommsResult::Success);
    // The one 'A' frame the logger saw is the status request sent from onContact.
    EXPECT_EQ(modem.logger().withSim([](LoggerSim& sim) { return sim.countFrames('A'); }), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    FormComms->HangUp();
    EXPECT_EQ(window.panels[0], langText(78)); // "Hanging Up"
    // Just after HangUp the port is still open. expectCallDropped then waits for it to close.
    EXPECT_TRUE(FormComms->Link.Port().isOpen()) << "the port closes only when the modem is on hook";
    expectCallDropped();
    EXPECT_EQ(window.panels[0], langText(919));
    EXPECT_GE(onModem([](ModemFront& front) { return front.hangUps(); }), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The exchange under way is stopped, and the modem still gets its hang-up on the line the exchange left.
TEST_F(ModemCallTest, HangingUpDuringAnExchangeHangsUpTheModem)
{
    FormComms->Dial();
    ASSERT_TRUE(spinUntil([this] { return window.succeeded > 0; }));
    // Queued just before HangUp, so an exchange is under way when the call ends.
    FormComms->BufferCommand(3, 'A', nullptr);
    ASSERT_TRUE(FormComms->Link.ThreadRunning());

    FormComms->HangUp();
    expectCallDropped();
    // Exactly one hang-up reaches the modem, even though the exchange was stopped.
    EXPECT_EQ(onModem([](ModemFront& front) { return front.hangUps(); }), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(ModemCallTest, ACallThatDoesNotConnectShowsWhyAndIsDropped)
{
    const struct {
        Outcome outcome;
        int messageId;
    } cases[] = {
        {Outcome::Busy, 79},
        {Outcome::NoAnswer, 116},
        {Outcome::NoDialtone, 117},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.messageId);
        messages.clear();
        // A fresh RecordingWindow per case, so its counters start at zero.
        window = RecordingWindow{};
        window.isAutomated = true;
        onModem([&](ModemFront& front) { front.setDialOutcome(c.outcome); });

        FormComms->Dial();
        expectCallDropped();
        EXPECT_EQ(messages, QStringList{langText(c.messageId)});
        EXPECT_EQ(window.stepsFailed, 1);
        EXPECT_EQ(window.stepsRun, 1);
        EXPECT_EQ(window.contacts, 0);
        EXPECT_TRUE(FormComms->LineOpen) << "the line stays open for the next call";
    }
}

TEST_F(ModemCallTest, NoCarrierEndsTheCallWithoutAMessage)
{
    onModem([](ModemFront& front) { front.setDialOutcome(Outcome::NoCarrier); });
    FormComms->Dial();
    expectCallDropped();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ModemCallTest, HangingUpWhileDiallingStopsTheDial)
{
    // The far end answers later than the dial times out: only the hang-up can end this dial.
    onModem([](ModemFront& front) { front.setDialDelayMs(2 * ModemDialTimeoutMs); });
    FormComms->Dial();
    // Waits until the dialling caption shows, so HangUp comes while the dial is still running.
    ASSERT_TRUE(spinUntil([this] { return window.captions.contains(langText(73)); }));

    FormComms->HangUp();
    expectCallDropped();
    EXPECT_EQ(window.contacts, 0);
    // After the stopped dial the modem is back in command mode, not left mid-dial.
    EXPECT_EQ(onModem([](ModemFront& front) { return front.mode(); }), ModemFront::Mode::Command);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(ModemCallTest, WithoutANumberNothingIsDialled)
{
    // " - " holds no dial characters, so nothing remains to dial: the window shows text 115 and
    // asks for a number once.
    window.number = QStringLiteral(" - ");
    FormComms->Dial();
    EXPECT_EQ(messages, QStringList{langText(115)});
    EXPECT_EQ(window.numberRequests, 1);
    EXPECT_FALSE(FormComms->CallActive);
    EXPECT_TRUE(onModem([](ModemFront& front) { return front.commands(); }).isEmpty());
}

// A dial that cannot start closes the line; it stays closed, and dials fail, until the window reopens it.
TEST_F(ModemCallTest, AModemThatCannotBeOpenedFailsTheDialAndClosesTheLine)
{
    const QString missing = testing_env::tempDir() + QStringLiteral("/no-such-modem");
    FormComms->Modem.Settings.Device = missing;
    FormComms->Dial();
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty(); }));
    // The message is text 77, then the port's own error naming the missing device.
    EXPECT_EQ(messages, QStringList{langText(77) + QStringLiteral("\n") + missing + QStringLiteral(": no such device.")});
    EXPECT_FALSE(FormComms->LineOpen);
    EXPECT_EQ(window.resets, 1);

    FormComms->Modem.Settings.Device = modem.devicePath();
    FormComms->Dial();
    // The second dial fails with a second message even though the device now exists, because the
    // line is still closed.
    EXPECT_EQ(messages.size(), 2);
    EXPECT_FALSE(FormComms->CallActive);
    EXPECT_EQ(window.resets, 2) << "the main window goes back to idle also when there was no line to close";

    FormComms->show();
    // Cancel on the shown window reopens the line, and the dial after it reaches the logger.
    FormComms->ButtonCancel->click();
    EXPECT_TRUE(FormComms->LineOpen);
    FormComms->Dial();
    ASSERT_TRUE(spinUntil([this] { return window.contacts == 1; }));
}

} // namespace
