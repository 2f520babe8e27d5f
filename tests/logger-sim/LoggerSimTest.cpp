// The simulator's own behaviour on the line, with an injected clock: waking, sleeping, damaged frames,
// multi-block sequences and network selection; and the modem in front of it.

#include "LoggerSim.h"
#include "ModemFront.h"
#include "SimEventLog.h"
#include "SimPayloads.h"
#include "kestrum/link/FrameCodec.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace std::chrono_literals;

class LoggerSimLine : public ::testing::Test {
protected:
    void send(const QByteArray& bytes) { sim.receive(bytes, now); }
    void wake()
    {
        send(QByteArray(990, '\0'));
        pass(25ms);
    }
    void pass(std::chrono::milliseconds time)
    {
        now += time;
        sim.advance(now);
    }
    QByteArray replies()
    {
        bool hangUp = false;
        return sim.takeDue(now, hangUp);
    }

    LoggerSim sim;
    LoggerSim::TimePoint now{};
};

TEST_F(LoggerSimLine, WakesAfterNulsAndAQuietGapThenAnswers)
{
    send(QByteArray(29, '\0'));
    pass(50ms);
    EXPECT_TRUE(replies().isEmpty()); // too short a run of NULs
    send(FrameCodec::buildFrame('A', {}));
    EXPECT_TRUE(replies().isEmpty()); // asleep

    send(QByteArray(60, '\0'));
    pass(10ms);
    EXPECT_TRUE(replies().isEmpty()); // the gap is not long enough yet
    pass(15ms);
    EXPECT_EQ(replies(), FrameCodec::buildFrame('@', {}));
    send(FrameCodec::buildFrame('G', {}));
    EXPECT_EQ(replies(), FrameCodec::buildFrame('G', "0000400,0031600"));
}

// A runner kept from the line reads the rest of a wake string late: it is still one string, answered once.
TEST_F(LoggerSimLine, AWakeStringReadLateInTwoPartsWakesOnce)
{
    send(QByteArray(60, '\0'));
    now += 30ms;
    send(QByteArray(60, '\0'));
    pass(25ms);
    EXPECT_EQ(replies(), FrameCodec::buildFrame('@', {}));
    ASSERT_EQ(sim.countWakes(), 1);
    EXPECT_EQ(sim.history().front().nuls, 120);
}

// A sender kept from the line in the middle of its wake string leaves a gap the logger takes for the string's
// end: the NULs that follow still belong to that one string, which is answered once.
TEST_F(LoggerSimLine, AWakeStringSentInTwoPartsWakesOnce)
{
    send(QByteArray(30, '\0'));
    pass(25ms);
    EXPECT_EQ(replies(), FrameCodec::buildFrame('@', {}));
    send(QByteArray(60, '\0'));
    pass(25ms);
    EXPECT_TRUE(replies().isEmpty());
    ASSERT_EQ(sim.countWakes(), 1);
    EXPECT_EQ(sim.history().front().nuls, 90);
}

TEST_F(LoggerSimLine, SleepsOnTheSleepCommandAndWhenIdle)
{
    sim.setIdleSleepMs(1000);
    wake();
    replies();
    send(FrameCodec::buildFrame('Z', {}));
    EXPECT_EQ(replies(), FrameCodec::buildFrame('Z', {}));
    send(FrameCodec::buildFrame('A', {}));
    EXPECT_TRUE(replies().isEmpty());

    wake();
    replies();
    pass(1100ms);
    send(FrameCodec::buildFrame('A', {}));
    EXPECT_TRUE(replies().isEmpty());
}

TEST_F(LoggerSimLine, DamagedFrameGetsNoReplyAndUnknownLetterGetsE)
{
    wake();
    replies();
    QByteArray damaged = FrameCodec::buildFrame('A', {});
    damaged[5] = char(damaged[5] + 1);
    send(damaged);
    EXPECT_TRUE(replies().isEmpty());
    EXPECT_EQ(sim.history().back().kind, LoggerSim::Event::Kind::BadFrame);
    send(FrameCodec::buildFrame('!', {}));
    EXPECT_EQ(replies(), FrameCodec::buildFrame('E', {}));
}

TEST_F(LoggerSimLine, EventLogHasALinePerEvent)
{
    QByteArrayList lines;
    sim.setEventObserver([&](const LoggerSim::Event& event) { lines << SimEventLog::line(event); });
    wake();
    send(FrameCodec::buildFrame('x', QByteArray("\x00\x03", 2)));
    send(FrameCodec::buildFrame('G', {}));
    QByteArray damaged = FrameCodec::buildFrame('A', {});
    damaged[5] = char(damaged[5] + 1);
    send(damaged);
    EXPECT_EQ(lines, QByteArrayList({"wake 990", "x 00 03", "G", "A bad"}));
}

TEST_F(LoggerSimLine, BlockSequenceStopsAtTheEndOfTheRun)
{
    sim.logger().runs[0].readings = QByteArray(300, '\x22');
    wake();
    replies();
    send(FrameCodec::buildFrame('x', QByteArray("\x00\x01", 2)));
    ASSERT_FALSE(replies().isEmpty());
    send(FrameCodec::buildFrame('t', QByteArray("\x00\x01\x00\x02\x00\x03\x00\x04", 8)));
    const QByteArray expected = FrameCodec::buildFrame('t', SimPayloads::dataBlock(QByteArray(300, '\x22'), 1))
                                + FrameCodec::buildFrame('t', SimPayloads::dataBlock(QByteArray(300, '\x22'), 2))
                                + FrameCodec::buildFrame('t', SimPayloads::endBlock());
    EXPECT_EQ(replies(), expected);
}

TEST_F(LoggerSimLine, NetworkLoggerAnswersOnlyOnceSelected)
{
    sim.setNetwork({5, 12});
    wake();
    EXPECT_TRUE(replies().isEmpty()); // no wake reply on a network
    send(FrameCodec::buildFrame('z', "0013"));
    send(FrameCodec::buildFrame('A', {}));
    EXPECT_TRUE(replies().isEmpty());
    send(FrameCodec::buildFrame('z', "0012"));
    EXPECT_EQ(replies(), FrameCodec::buildFrame('z', "0012"));
}

// A networked logger gets no reply to wait for: the program sends the select frame a fixed time after the wake
// string. A busy machine hands the string's end and that frame to the runner together, or in pieces close
// together; the logger wakes before the frame all the same.
TEST_F(LoggerSimLine, AWakeStringWakesANetworkBeforeTheFrameRightBehindIt)
{
    const QByteArray nuls(990, '\0');
    const QByteArray select = FrameCodec::buildFrame('z', "0017");
    const struct {
        const char* reads;
        QByteArray first;
        QByteArray second;
    } cases[] = {
        {"the string and the frame in one read", {}, nuls + select},
        {"the frame a moment after the string", nuls, select},
        {"a frame, the string and the frame in one read", {}, FrameCodec::buildFrame('z', "0013") + nuls + select},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reads);
        sim = LoggerSim();
        sim.setNetwork({17});
        send(c.first);
        now += 1ms;
        send(c.second);
        EXPECT_EQ(replies(), select);
    }
}

// The program keeps a file per serial number: loggers on one network must not share one.
TEST_F(LoggerSimLine, NetworkLoggersIdentifyWithSerialNumbersOfTheirOwn)
{
    sim.setNetwork({1, 2, 17});
    wake();
    std::set<QByteArray> identifications;
    for (const char* address : {"0001", "0002", "0017"}) {
        send(FrameCodec::buildFrame('z', address));
        ASSERT_EQ(replies(), FrameCodec::buildFrame('z', address));
        send(FrameCodec::buildFrame('X', {}));
        identifications.insert(replies());
    }
    EXPECT_EQ(identifications.size(), 3u);
}

// A gapped reply holds its rest back, a late one all of it, and the replies after a late one wait behind it.
TEST_F(LoggerSimLine, GappedAndLateRepliesHoldTheirBytesBack)
{
    const QByteArray wakeReply = FrameCodec::buildFrame('@', {});
    const QByteArray status = FrameCodec::buildFrame('G', "0000400,0031600");
    const struct {
        SimFault fault;
        QByteArray atOnce;
        QByteArray afterTheGap;
    } cases[] = {
        {SimFault::InterByteGap, wakeReply.left(4), wakeReply.mid(4) + status},
        {SimFault::LateReply, {}, wakeReply + status},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fault));
        sim.faults().clear();
        sim.faults().add({c.fault, '@'});
        wake();
        send(FrameCodec::buildFrame('G', {}));
        EXPECT_EQ(replies(), c.atOnce);
        pass(1400ms);
        EXPECT_TRUE(replies().isEmpty());
        pass(200ms);
        EXPECT_EQ(replies(), c.afterTheGap);
    }
}

// A call holds the line until the modem is escaped and told ATH, as a real modem does: the program's commands
// are the call's data until the escape, and a dial with the call up is refused. The log tells the hook.
TEST(ModemFrontLine, OnlyAnEscapeAndATHPutTheModemBackOnHook)
{
    ModemFront modem;
    QByteArrayList told;
    modem.setObserver([&told](const QByteArray& line) { told << line; });
    ModemFront::TimePoint now{};
    const auto send = [&](const QByteArray& bytes, std::chrono::milliseconds after) {
        now += after;
        modem.receive(bytes, now);
        modem.advance(now);
    };
    send("ATD5551234\r", 0ms);
    send({}, 30ms);
    ASSERT_EQ(modem.mode(), ModemFront::Mode::Data);
    modem.takeToProgram();

    send("ATH\rATD777\r", 10ms);
    EXPECT_EQ(modem.takeToLogger(), "ATH\rATD777\r") << "without the escape, commands are the call's data";
    send("+++", 60ms);
    send({}, 60ms);
    ASSERT_EQ(modem.mode(), ModemFront::Mode::OnlineCommand);
    send("ATD777\r", 10ms);
    EXPECT_TRUE(modem.takeToProgram().endsWith("\r\nERROR\r\n"));
    EXPECT_TRUE(modem.callUp()) << "the refused dial leaves the call up";
    EXPECT_FALSE(modem.onHook());

    send("ATH\r", 10ms);
    EXPECT_TRUE(modem.onHook());
    EXPECT_EQ(modem.hangUps(), 1);
    EXPECT_EQ(told, QByteArrayList({"ATD5551234", "off hook", "CONNECT 9600", "+++", "OK", "ATD777", "ERROR", "ATH",
                                    "on hook", "OK"}));
    EXPECT_EQ(SimEventLog::modemLine("on hook"), "modem on hook");
}

// DTR low hangs a call up, as AT&D2 has a modem do, and so does a reset; a modem whose escape is off passes the
// escape to the far end, and one that has stopped sees nothing at all.
TEST(ModemFrontLine, DtrLowOrAResetEndsTheCallOfAModemThatStillRuns)
{
    const struct {
        const char* modem;
        std::function<void(ModemFront&)> before;
        QByteArray escape;          // sent between two guard times
        std::function<void(ModemFront&)> end;
        bool onHook;
    } cases[] = {
        {"DTR low", {}, {}, [](ModemFront& m) { m.setDtr(false); }, true},
        {"a reset after the escape", {}, "+++", [](ModemFront& m) { m.receive("ATZ\r", {}); }, true},
        {"escape off", [](ModemFront& m) { m.setEscapeIgnored(true); }, "+++", [](ModemFront& m) { m.receive("ATZ\r", {}); }, false},
        {"stopped", [](ModemFront& m) { m.setStalled(true); }, {}, [](ModemFront& m) { m.setDtr(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modem);
        ModemFront modem;
        ModemFront::TimePoint now{};
        modem.receive("ATD5551234\r", now);
        now += 30ms;
        modem.advance(now);
        ASSERT_TRUE(modem.callUp());
        if (c.before)
            c.before(modem);
        now += 60ms;
        modem.receive(c.escape, now);
        now += 60ms;
        modem.advance(now);
        c.end(modem);
        EXPECT_EQ(modem.onHook(), c.onHook);
    }
}

} // namespace
