// Exchanges with the simulated logger: waking, framed commands, the reply check's faults with their retries
// and passes, the sleep command at the end of a batch, and a logger that falls asleep between commands.

#include "LinkFixture.h"

#include "kestrum/core/services/TLangs.h"

namespace {

using namespace CommsResult;
using Event = LoggerSim::Event;

std::vector<char> framesSeen(const LoggerSim& sim)
{
    std::vector<char> letters;
    for (const Event& event : sim.history()) {
        if (event.kind == Event::Kind::Frame)
            letters.push_back(event.letter);
        else if (event.kind == Event::Kind::Wake)
            letters.push_back('~');
    }
    return letters;
}

// The frames in the order the link sent them, less the repeats the link counted as retries: on a busy machine
// a reply can come after the shortened time-out, and the link then rightly tries again. A command tried again
// is sent again at once; a wake tried again is a sleep command and a new wake string. Any repeat beyond the
// link's own count stays.
std::vector<char> framesInOrder(const LoggerSim& sim, const TCommsLink& link)
{
    int commandRetries = link.CommandRetryCount();
    int wakeRetries = link.WakeRetryCount();
    std::vector<char> letters;
    for (const char letter : framesSeen(sim)) {
        const size_t count = letters.size();
        if (letter == '~' && wakeRetries > 0 && count >= 2 && letters[count - 1] == 'Z' && letters[count - 2] == '~') {
            letters.pop_back();
            --wakeRetries;
        } else if (letter != '~' && commandRetries > 0 && count >= 1 && letters.back() == letter) {
            --commandRetries;
        } else {
            letters.push_back(letter);
        }
    }
    return letters;
}

using LinkExchange = LinkFixture;

TEST_F(LinkExchange, WakesTheLoggerThenSendsEachCommandAndHandsOnItsReply)
{
    exchange({'O', 'X'});

    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(host.replyLetters(), (std::vector<char>{'O', 'X'}));
    EXPECT_EQ(host.replies[0].dataCount(), 85);
    EXPECT_EQ(host.replies[1].data.left(4), QByteArray("J\x22K1"));
    sim([this](LoggerSim& s) {
        EXPECT_EQ(framesInOrder(s, *link), (std::vector<char>{'~', 'O', 'X'}));
        // 9600 bit/s: 33 blocks of 30 NULs, and every frame arrived with good check bytes.
        EXPECT_EQ(s.history().front().nuls, 990);
    });
    EXPECT_EQ(host.succeeded, 1);
    EXPECT_EQ(host.panels[1], langText(71));
    EXPECT_EQ(host.panels[2], langText(121));
    EXPECT_EQ(host.refreshRestarts, 2);
}

TEST_F(LinkExchange, TracesEachStepToTheDebugWindowWhileItIsShown)
{
    using Colour = CommsHost::DebugColour;
    link->DebugVisible = true;
    exchange({'A'});
    const std::vector<std::pair<QString, Colour>> expected = {
        {"Buffering command: A\tCommands start at: 0\tPut next command at: 2", Colour::Lime},
        {"Spawning new communications thread...", Colour::Red},
        {"Thread running.", Colour::Red},
        {"Sent:\tWake string\t(990 nulls)", Colour::Aqua},
        {"Rcvd:\t** 0x03 @\t(4 cmd bytes)", Colour::Yellow},
        {"Rcvd:\t\t(0 data bytes)", Colour::Yellow},
        {"Sent:\t** 0x03 A 0x42 0x98 \t(4 cmd bytes, 0 data bytes)", Colour::Aqua},
        {"Rcvd:\t** 0x0F A\t(4 cmd bytes)", Colour::Yellow},
    };
    ASSERT_GE(host.debugLines.size(), expected.size() + 3);
    EXPECT_EQ(std::vector(host.debugLines.begin(), host.debugLines.begin() + qsizetype(expected.size())), expected);
    const auto last = host.debugLines.end() - 2;
    EXPECT_EQ(last->first, QStringLiteral("A command successful.\tMoving start pointer to: 2"));
    EXPECT_EQ((last + 1)->first, QStringLiteral("Thread deleted."));

    link->DebugVisible = false;
    const size_t shown = host.debugLines.size();
    exchange({'A'});
    EXPECT_EQ(host.debugLines.size(), shown);
}

TEST_F(LinkExchange, FramesArePacedByteByByteOnAFastLine)
{
    link->LinkRate = 115200;
    queue('X', QByteArray(20, 'p'));
    finishExchange();
    EXPECT_EQ(link->Status(), Success);
    sim([this](LoggerSim& s) {
        EXPECT_EQ(framesInOrder(s, *link), (std::vector<char>{'~', 'X'}));
        EXPECT_EQ(s.history().back().data, QByteArray(20, 'p'));
    });
}

TEST_F(LinkExchange, AnAwakeLoggerGetsNoWakeString)
{
    exchange({'A'});
    exchange({'G'});
    sim([this](LoggerSim& s) { EXPECT_EQ(framesInOrder(s, *link), (std::vector<char>{'~', 'A', 'G'})); });
}

TEST_F(LinkExchange, NoisyLineBeforeTheWakeReplyIsSkipped)
{
    sim([](LoggerSim& s) {
        s.faults().add({SimFault::EchoedNuls, '@'});
        s.faults().add({SimFault::LeadingGarbage, '@'});
    });
    exchange({'A'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(link->WakeRetryCount(), 0);
}

// One damaged reply costs one retry; the command then succeeds.
struct TransientFault {
    SimFault fault;
    const char* name;
};

class LinkTransientFault : public LinkFixture, public ::testing::WithParamInterface<TransientFault> {};

TEST_P(LinkTransientFault, IsRetriedOnce)
{
    sim([](LoggerSim& s) { s.faults().add({GetParam().fault, 'A'}); });
    exchange({'A'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(host.replyLetters(), std::vector<char>{'A'});
    EXPECT_EQ(link->CommandRetryCount(), 1);
    EXPECT_EQ(host.panels[3], langText(960) + "0,1");
    sim([](LoggerSim& s) { EXPECT_EQ(s.countFrames('A'), 2); });
}

INSTANTIATE_TEST_SUITE_P(ReplyCheck, LinkTransientFault,
                         ::testing::Values(TransientFault{SimFault::CorruptSum, "CorruptSum"}, TransientFault{SimFault::CorruptXor, "CorruptXor"},
                                           TransientFault{SimFault::Silence, "Silence"}, TransientFault{SimFault::WrongLetter, "WrongLetter"},
                                           TransientFault{SimFault::LeadingGarbage, "LeadingGarbage"},
                                           TransientFault{SimFault::LengthTwo, "LengthTwo"}, TransientFault{SimFault::ShortData, "ShortData"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fault on every reply: the status word the exchange ends with, the message, and how many tries it took.
struct LastingFault {
    SimFault fault;
    const char* name;
    CommsStatus status;
    int messageId;
    int framesSent; // CommandRetries 3: two passes for a line fault, one for anything else
};

class LinkLastingFault : public LinkFixture, public ::testing::WithParamInterface<LastingFault> {};

TEST_P(LinkLastingFault, EndsTheExchangeWithItsStatus)
{
    const LastingFault& fault = GetParam();
    sim([&](LoggerSim& s) { s.faults().add({fault.fault, 'A', 0, -1}); });
    exchange({'A'});

    EXPECT_EQ(link->Status(), fault.status);
    EXPECT_TRUE(host.replies.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, langText(fault.messageId));
    EXPECT_EQ(host.resets, 1); // never connected: the line is hung up
    EXPECT_FALSE(link->Port().isOpen());
    const int passes = fault.framesSent / 3;
    sim([&](LoggerSim& s) {
        EXPECT_EQ(s.countFrames('A'), fault.framesSent);
        // A failed pass stops the awake state, so the next pass wakes the logger again.
        EXPECT_EQ(s.countWakes(), passes);
    });
    EXPECT_EQ(host.panels[3], langText(960) + QStringLiteral("0,%1").arg(fault.framesSent));
}

INSTANTIATE_TEST_SUITE_P(ReplyCheck, LinkLastingFault,
                         ::testing::Values(LastingFault{SimFault::Silence, "Silence", TooFewBytes, 100, 6},
                                           LastingFault{SimFault::LeadingGarbage, "LeadingGarbage", InvalidHeader, 99, 6},
                                           LastingFault{SimFault::WrongLetter, "WrongLetter", WrongLetter, 88, 6},
                                           LastingFault{SimFault::CorruptSum, "CorruptSum", ChecksumMismatch, 80, 6},
                                           LastingFault{SimFault::ErrorReply, "ErrorReply", ErrorReply, 101, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkExchange, ALateSleepReplyIsSkipped)
{
    sim([](LoggerSim& s) { s.faults().add({SimFault::StraySleepReply, 'A'}); });
    exchange({'A'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(link->CommandRetryCount(), 0);
    EXPECT_EQ(host.replyLetters(), std::vector<char>{'A'});
}

TEST_F(LinkExchange, ErrorReplyToAnAlarmRequestIsAReplyForTheDispatcher)
{
    // The simulated logger has no hardware alarms: it answers 'W' with 'E'.
    exchange({'W'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(host.replyLetters(), std::vector<char>{'E'});
}

TEST_F(LinkExchange, ALoggerThatCannotBeWokenEndsWithTwelve)
{
    sim([](LoggerSim& s) { s.faults().add({SimFault::Silence, '@', 0, -1}); });
    host.messageAnswer = CommsHost::AnswerYes;
    exchange({'A'});

    EXPECT_EQ(link->Status(), WakeFailed);
    EXPECT_EQ(host.panels[3], langText(960) + "3,0");
    sim([](LoggerSim& s) {
        // Every try after the first begins with a sleep command.
        EXPECT_EQ(framesSeen(s), (std::vector<char>{'~', 'Z', '~', 'Z', '~'}));
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, langText(114));
    EXPECT_EQ(host.messages[0].second, CommsHost::MessageKind::WarningYesNo);
    EXPECT_EQ(host.helpContexts, std::vector<int>{4460});
    EXPECT_EQ(host.resets, 1);
}

// Once connected the device was open: the message says the logger went silent or the line failed, and names
// the device. Before the contact was made the port's own message stands, with the device.
TEST_F(LinkExchange, ALineThatGoesDeadIsAPortError)
{
    host.mode = TCommsLink::ConnectionConnected;
    sim([](LoggerSim& s) { s.faults().add({SimFault::HangUp, 'A'}); });
    exchange({'A'});
    EXPECT_EQ(link->Status(), HeaderReadError);
    EXPECT_EQ(link->CommandRetryCount(), 0);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first,
              "The Marlot on " + runner.devicePath() + " stopped answering, or the line to it failed.");
    EXPECT_EQ(host.downloadClosed, 1);
    EXPECT_EQ(host.resets, 1); // a port failure hangs up even while connected

    host.mode = 0;
    link->ReportCommsError(WriteFailed);
    EXPECT_EQ(host.messages.back().first, langText(86) + "\n" + runner.devicePath());
}

TEST_F(LinkExchange, FailureWhileConnectedKeepsTheLineUp)
{
    host.mode = TCommsLink::ConnectionConnected;
    exchange({'A'});
    sim([](LoggerSim& s) { s.faults().add({SimFault::CorruptSum, 'G', 0, -1}); });
    exchange({'G'});
    EXPECT_EQ(link->Status(), ChecksumMismatch);
    EXPECT_EQ(host.downloadClosed, 1);
    EXPECT_EQ(host.resets, 0);
    EXPECT_TRUE(link->Port().isOpen());
}

TEST_F(LinkExchange, KeepAsleepEndsTheBatchWithASleepCommand)
{
    host.keepLoggerAsleep = true;
    exchange({'A', 'G'});
    EXPECT_EQ(host.replyLetters(), (std::vector<char>{'A', 'G', 'Z'}));
    EXPECT_FALSE(host.loggerAwake());
    sim([this](LoggerSim& s) {
        EXPECT_EQ(framesInOrder(s, *link), (std::vector<char>{'~', 'A', 'G', 'Z'}));
        EXPECT_FALSE(s.logger().awake);
    });
}

TEST_F(LinkExchange, FastMeteringKeepsTheLoggerAwake)
{
    host.keepLoggerAsleep = true;
    host.metering = true;
    host.meterMs = 500;
    exchange({'H'});
    EXPECT_EQ(host.replyLetters(), std::vector<char>{'H'});
    sim([](LoggerSim& s) { EXPECT_TRUE(s.logger().awake); });
}

TEST_F(LinkExchange, MeterReplyWhileLoggingLeavesTheRefreshTimerAlone)
{
    host.status = '3';
    exchange({'H'});
    EXPECT_EQ(host.refreshRestarts, 0);
    host.status = '1';
    exchange({'H'});
    EXPECT_EQ(host.refreshRestarts, 1);
}

TEST_F(LinkExchange, LoggerAsleepAfterASleepReplyIsWokenBeforeTheNextCommand)
{
    // The sleep reply stops the awake state in the middle of the batch: the next command must not pass as
    // answered (with the sleep reply handed on again); it is sent after a new wake. Every frame here is
    // answered: a long time-out costs nothing and keeps a busy machine's late reply from counting as none.
    link->Port().setByteTimeoutMs(10000);
    exchange({'Z', 'A'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(host.replyLetters(), (std::vector<char>{'Z', 'A'}));
    sim([this](LoggerSim& s) { EXPECT_EQ(framesInOrder(s, *link), (std::vector<char>{'~', 'Z', '~', 'A'})); });
}

TEST_F(LinkExchange, LoggerThatDozedOffUnnoticedIsWokenByTheNextPass)
{
    sim([](LoggerSim& s) { s.fallAsleepAfter(1); });
    exchange({'A', 'G'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(host.replyLetters(), (std::vector<char>{'A', 'G'}));
    EXPECT_EQ(link->CommandRetryCount(), 3);
    sim([](LoggerSim& s) { EXPECT_EQ(framesSeen(s), (std::vector<char>{'~', 'A', 'G', 'G', 'G', '~', 'G'})); });
}

TEST_F(LinkExchange, NetworkedLoggerIsSelectedByItsAddress)
{
    sim([](LoggerSim& s) {
        s.setNetwork({7, 42});
        s.logger(1).logStatus = '3';
    });
    host.onNetwork = true;
    host.address = 42;
    exchange({'A'});
    EXPECT_EQ(link->Status(), Success);
    ASSERT_EQ(host.replyLetters(), std::vector<char>{'A'});
    EXPECT_EQ(host.replies[0].data[0], '3');
    sim([this](LoggerSim& s) {
        EXPECT_EQ(framesInOrder(s, *link), (std::vector<char>{'~', 'z', 'A'}));
        EXPECT_EQ(s.history()[1].data, QByteArray("0042"));
    });
}

TEST_F(LinkExchange, UnansweredNetworkSelectsCountAsCommandRetries)
{
    sim([](LoggerSim& s) {
        s.setNetwork({42});
        s.faults().add({SimFault::Silence, 'z', 0, 2});
    });
    host.onNetwork = true;
    host.address = 42;
    exchange({'A'});
    EXPECT_EQ(link->Status(), Success);
    EXPECT_EQ(host.panels[3], langText(960) + "0,2");
    sim([](LoggerSim& s) { EXPECT_EQ(framesSeen(s), (std::vector<char>{'~', 'z', 'z', 'z', 'A'})); });
}

TEST_F(LinkExchange, UnknownLetterGetsTheErrorReply)
{
    exchange({'!'});
    EXPECT_EQ(link->Status(), ErrorReply);
    EXPECT_EQ(host.messages.at(0).first, langText(101));
}

} // namespace
