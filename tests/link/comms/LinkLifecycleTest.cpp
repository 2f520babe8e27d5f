// The life of the comms thread and the ring: queuing while the thread finishes, a batch longer than the
// ring, refused records, stopping, shut-down, and what follows a failed exchange.

#include "LinkFixture.h"

#include "kestrum/core/services/TLangs.h"

#include <QElapsedTimer>

namespace {

using namespace CommsResult;
using testing_env::spinUntil;

using LinkLifecycle = LinkFixture;

TEST_F(LinkLifecycle, CommandQueuedWhileTheThreadFinishesGetsAnExchangeOfItsOwn)
{
    exchange({'A'});
    queue('A');
    // The thread asks whether to append a sleep command once it has found the ring empty; after that it
    // ends without needing the main thread.
    ASSERT_TRUE(spinUntil([this] { return host.keepAsleepAsked == 2; }));
    ASSERT_TRUE(link->CommsThread()->wait(5000));
    ASSERT_TRUE(link->ThreadFinishing());

    queue('G');
    EXPECT_TRUE(link->MoreQueued());
    ASSERT_TRUE(spinUntil([this] { return host.replies.size() == 3; })) << "the command was dropped";
    finishExchange();
    EXPECT_EQ(host.replyLetters(), (std::vector<char>{'A', 'A', 'G'}));
    EXPECT_EQ(link->Status(), Success);
}

TEST_F(LinkLifecycle, ABatchLongerThanTheRingIsSentWhole)
{
    for (int i = 0; i < 20; ++i)
        queue('X', QByteArray(60, char(i))); // 62 bytes in the ring each
    finishExchange();
    EXPECT_EQ(host.replies.size(), 20u);
    sim([](LoggerSim& s) {
        int expected = 0;
        for (const LoggerSim::Event& event : s.history()) {
            if (event.kind == LoggerSim::Event::Kind::Frame) {
                EXPECT_EQ(event.data, QByteArray(60, char(expected++)));
            }
        }
        EXPECT_EQ(expected, 20);
    });
}

TEST_F(LinkLifecycle, RecordShorterThanThreeBytesIsRefused)
{
    const uint8_t data[1] = {};
    EXPECT_FALSE(link->BufferCommand(2, 'A', data));
    EXPECT_FALSE(link->BufferCommand(0, 'A', data));
    EXPECT_FALSE(link->ThreadRunning());
    EXPECT_EQ(link->ReadIndex(), link->WriteIndex());
}

TEST_F(LinkLifecycle, DisconnectSendsASleepCommandAndHangsUp)
{
    exchange({'A'});
    link->DisconnectRequested = true;
    link->StopComms();
    finishExchange();
    EXPECT_EQ(host.resets, 1);
    EXPECT_FALSE(link->Port().isOpen());
    EXPECT_TRUE(host.messages.empty());
    // No reply is read to the last sleep command: give the line a moment to carry it.
    EXPECT_TRUE(spinUntil([this] { return sim([](LoggerSim& s) { return s.countFrames('Z') == 1 && !s.logger().awake; }); }));
}

// Shut-down while the thread waits for the main thread, or on a silent line with a long time-out.
class LinkShutdown : public LinkFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(LinkShutdown, WaitsForTheThreadAndCallsNothingAfterwards)
{
    const bool waitingOnTheLine = GetParam();
    sim([](LoggerSim& s) { s.faults().add({SimFault::Silence, '@', 0, -1}); });
    constexpr int TimeoutMs = 120000;
    link->Port().setByteTimeoutMs(TimeoutMs);
    queue('A');
    if (waitingOnTheLine) {
        ASSERT_TRUE(spinUntil([this] { return host.panels[1] == langText(909); }));
    }

    QElapsedTimer timer;
    timer.start();
    link.reset();
    EXPECT_LT(timer.elapsed(), TimeoutMs / 2) << "the shut-down does not wait for the time-out";
    const int callsAfterShutdown = host.calls;
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(host.calls, callsAfterShutdown);
}

INSTANTIATE_TEST_SUITE_P(Link, LinkShutdown, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OnTheLine" : "InSynchronize"); });

// What follows each failure: the message, and whether the line is hung up or only the download closed. A port
// failure also closes the download; with a port that was never opened its message names no device.
struct FailureCase {
    CommsStatus status;
    int messageId;
    bool hangUpWhenConnected;
};

class LinkFailureReport : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LinkFailureReport, ShowsItsMessageAndHangsUpAsNeeded)
{
    const FailureCase& failure = GetParam();
    const bool protocolFault = failure.status >= TooFewBytes && failure.status <= Refused;
    const bool portFault = failure.status >= WriteFailed && failure.status <= CheckReadError;
    for (int mode : {0, TCommsLink::ConnectionConnected}) {
        RecordingHost host;
        host.mode = mode;
        TCommsLink link(host);
        link.ReportCommsError(failure.status);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].first, langText(failure.messageId));
        const bool hangsUp = mode == 0 || failure.hangUpWhenConnected;
        EXPECT_EQ(host.resets, hangsUp ? 1 : 0) << "mode " << mode;
        EXPECT_EQ(host.downloadClosed, (protocolFault && !hangsUp) || portFault || failure.messageId == 113 ? 1 : 0)
            << "mode " << mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Link, LinkFailureReport,
                         ::testing::Values(FailureCase{WriteFailed, 86, true}, FailureCase{HeaderReadError, 82, true},
                                           FailureCase{DataReadError, 85, true}, FailureCase{CheckReadError, 84, true},
                                           FailureCase{TooFewBytes, 100, false}, FailureCase{InvalidHeader, 99, false},
                                           FailureCase{WrongLetter, 88, false}, FailureCase{ChecksumMismatch, 80, false},
                                           FailureCase{ErrorReply, 101, false}, FailureCase{WakeFailed, 114, false},
                                           FailureCase{NoDecoder, 112, false}, FailureCase{Refused, 81, false},
                                           FailureCase{DifferentLogger, 87, true}, FailureCase{NotThisFamily, 113, true},
                                           FailureCase{ExchangeStarted, 113, true}));

TEST(LinkPort, DeviceThatCannotBeOpenedGivesTheSetUpMessage)
{
    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(LinkSettings::Key, true));
    registry.writeString(QStringLiteral("ComPortDevice7"), QStringLiteral("/nonexistent/serial"));
    registry.closeKey();
    RecordingHost host;
    TCommsLink link(host);
    link.Settings.ComPort = 7;
    EXPECT_FALSE(link.OpenPort());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, langText(89) + "\n/nonexistent/serial: no such device.");
}

TEST(LinkSettingsStore, DefaultsWithoutTheKeyAndStoredValuesWithIt)
{
    platform::Registry registry;
    registry.deleteKey(LinkSettings::Key);
    LinkSettings defaults;
    defaults.Read();
    EXPECT_EQ(defaults.ComPort, 1);
    EXPECT_EQ(defaults.BaudRate, 9600);
    EXPECT_EQ(defaults.WakeUpRetries, 3u);
    EXPECT_EQ(defaults.CommandRetries, 7u);
    EXPECT_EQ(defaults.MultiBlocks, 4u);
    EXPECT_EQ(defaults.NormalTimeout, 1033u);
    EXPECT_EQ(LinkSettings::DeviceForPort(3), QStringLiteral("/dev/ttyS2"));

    LinkSettings changed;
    changed.ComPort = 3;
    changed.BaudRate = 115200;
    changed.NormalTimeout = 40;
    changed.Write();
    ASSERT_TRUE(registry.openKey(LinkSettings::Key, false));
    registry.writeString(QStringLiteral("ComPortDevice3"), QStringLiteral("/dev/pts/99"));
    registry.closeKey();
    LinkSettings reread;
    reread.Read();
    EXPECT_EQ(reread.ComPort, 3);
    EXPECT_EQ(reread.BaudRate, 115200);
    EXPECT_EQ(reread.NormalTimeout, 40u);
    EXPECT_EQ(LinkSettings::DeviceForPort(3), QStringLiteral("/dev/pts/99"));
}

} // namespace
