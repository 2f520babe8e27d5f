/*
 * Checks platform::SerialPort against a pseudo-terminal: PtyPair opens the master end for the
 * test, and the fixture opens the slave path as the port at 115200 baud with a 50 ms byte
 * time-out. Before each read the test waits with arrived() until the sent bytes reach the slave,
 * so the terminal layer's own delay is not mistaken for a time-out. The tests cover raw transfer
 * both ways, stopping at a missing byte, purging input, hang-up, cancelling a blocked read, and
 * the failure text of a refused open.
 */
#include "platform/SerialPort.h"
#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose slave side the port under test opens; the test plays the other end on the master.
class PtyPair {
public:
    PtyPair()
    {
        // O_NOCTTY keeps the master from becoming the test process's controlling terminal; grantpt
        // and unlockpt must both run before the slave path from ptsname can be opened.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~PtyPair() { closeMaster(); }
    QString slavePath() const { return slavePath_; }
    // A short write fails the test; the ASSERT returns only from this helper.
    void send(const QByteArray& bytes) { ASSERT_EQ(::write(master_, bytes.constData(), bytes.size()), bytes.size()); }
    // Until count bytes wait at the slave's end: the terminal layer hands sent bytes on in its own time, which
    // on a busy machine can be longer than a byte's time-out.
    bool arrived(int count) const
    {
        // A separate non-blocking descriptor on the slave is used only to ask FIONREAD how many
        // bytes are waiting, which does not consume them, so the port under test still reads them
        // all.
        const int slave = ::open(slavePath_.toLocal8Bit().constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        int waiting = 0;
        const bool all = testing_env::spinUntil([&] { return ::ioctl(slave, FIONREAD, &waiting) == 0 && waiting >= count; });
        ::close(slave);
        return all;
    }
    // Reads at the master until count bytes have come or read returns zero or an error; the result
    // is cut to what actually arrived, so a short result shows up as a mismatch.
    QByteArray receive(size_t count)
    {
        QByteArray bytes(int(count), '\0');
        size_t got = 0;
        while (got < count) {
            const ssize_t n = ::read(master_, bytes.data() + got, count - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        bytes.resize(int(got));
        return bytes;
    }
    void closeMaster()
    {
        // Setting master_ to -1 makes a second close, such as the destructor after
        // HangUpOfTheOtherEndIsAnError, a no-op.
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString slavePath_;
};

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test in this fixture relies on the 50 ms byte time-out set here,
        // ReadStopsAtFirstByteThatDoesNotArriveInTime above all.
        ASSERT_TRUE(port.open(pty.slavePath(), 115200)) << port.errorString().toStdString();
        port.setByteTimeoutMs(50);
    }
    PtyPair pty;
    platform::SerialPort port;
};

TEST_F(SerialPortTest, BytesCrossRawInBothDirections)
{
    // Raw mode: CR, LF, NUL, XON/XOFF and 0xFF pass untouched.
    const QByteArray bytes("\x00\r\n\x11\x13\xff*", 7);
    pty.send(bytes);
    ASSERT_TRUE(pty.arrived(7));
    uint8_t in[7] = {};
    const auto read = port.read(in, sizeof in);
    EXPECT_FALSE(read.error);
    ASSERT_EQ(read.count, 7u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(in), 7), bytes);

    // The same seven bytes go back out through the port and must reach the master unchanged.
    const auto written = port.write(reinterpret_cast<const uint8_t*>(bytes.constData()), 7);
    EXPECT_FALSE(written.error);
    EXPECT_EQ(written.count, 7u);
    EXPECT_TRUE(port.drain());
    EXPECT_EQ(pty.receive(7), bytes);
}

TEST_F(SerialPortTest, ReadStopsAtFirstByteThatDoesNotArriveInTime)
{
    pty.send("ab");
    ASSERT_TRUE(pty.arrived(2));
    uint8_t in[5] = {};
    const auto start = Clock::now();
    const auto read = port.read(in, sizeof in);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.count, 2u);
    // Two bytes are read at once and then the read waits one 50 ms byte time-out for a third
    // before returning; 45 ms leaves room for clock granularity.
    EXPECT_GE(msSince(start), 45);
}

TEST_F(SerialPortTest, PurgeDropsWhatWasReceived)
{
    pty.send("stale");
    ASSERT_TRUE(pty.arrived(5));
    uint8_t first = 0;
    ASSERT_EQ(port.read(&first, 1).count, 1u); // leaves the rest in the port's own buffer
    // The purge must drop the four bytes "tale" still held by the port, or the next read would
    // return them before 'N'.
    EXPECT_TRUE(port.purgeInput());
    pty.send("N");
    ASSERT_TRUE(pty.arrived(1));
    uint8_t in[4] = {};
    const auto read = port.read(in, sizeof in);
    ASSERT_EQ(read.count, 1u);
    EXPECT_EQ(in[0], 'N');
}

TEST_F(SerialPortTest, HangUpOfTheOtherEndIsAnError)
{
    // Closing the master hangs up the slave, which the port must report as a read error rather
    // than a zero-byte read.
    pty.closeMaster();
    uint8_t in = 0;
    EXPECT_TRUE(port.read(&in, 1).error);
}

TEST_F(SerialPortTest, CancelWakesABlockedReadAtOnce)
{
    // A two-minute byte time-out cannot end within the test's bound, so an early return can only
    // come from the cancel.
    constexpr int TimeoutMs = 120000;
    port.setByteTimeoutMs(TimeoutMs);
    std::thread canceller([this] {
        // The 30 ms sleep lets the read block first, so the cancel hits a read already waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        port.cancel();
    });
    const auto start = Clock::now();
    uint8_t in = 0;
    const auto read = port.read(&in, 1);
    canceller.join();
    EXPECT_TRUE(read.error);
    EXPECT_LT(msSince(start), TimeoutMs / 2) << "woken by the cancel, not by the time-out";
    // After a cancel the port also refuses writes.
    EXPECT_TRUE(port.write(&in, 1).error);
}

TEST(SerialPortOpen, MissingDeviceOrNonTerminalIsRefused)
{
    platform::SerialPort port;
    EXPECT_FALSE(port.open("/dev/no-such-serial-device", 9600));
    EXPECT_FALSE(port.errorString().isEmpty());
    // /dev/null opens as a file but is not a terminal, so the port must refuse it too.
    EXPECT_FALSE(port.open("/dev/null", 9600));
    EXPECT_FALSE(port.isOpen());
    uint8_t in = 0;
    EXPECT_TRUE(port.read(&in, 1).error);
}

// The user is told which device failed and why, in words, with the remedy where there is one.
TEST(SerialPortOpen, AFailedOpenNamesTheDeviceAndTheReason)
{
    const QString locked = testing_env::tempDir() + "/locked-port";
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Clearing every permission makes the file unopenable for an ordinary user; root is exempt, so
    // that case is skipped for root.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const bool root = ::geteuid() == 0; // root opens any file

    const struct {
        QString device;
        QString text;
        bool needsNonRoot;
    } cases[] = {
        {"/dev/no-such-serial-device", "/dev/no-such-serial-device: no such device.", false},
        {"/dev/null", "/dev/null: not a serial device.", false},
        {locked, locked + ": permission denied. Your user must be a member of the group that owns the device", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        if (c.needsNonRoot && root)
            continue;
        platform::SerialPort port;
        EXPECT_FALSE(port.open(c.device, 9600));
        // Only the start of the text is fixed, so a remedy, as in the permission case, may follow
        // it.
        EXPECT_TRUE(port.openFailureText().startsWith(c.text)) << port.openFailureText().toStdString();
    }

    PtyPair pty;
    platform::SerialPort port;
    ASSERT_TRUE(port.open(pty.slavePath(), 9600));
    EXPECT_TRUE(port.openFailureText().isEmpty()) << "a good open leaves no failure behind";
    if (root)
        return;
    // A device another program holds exclusively.
    const int holder = ::open(pty.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // TIOCEXCL puts the terminal in exclusive mode, so a further open by a non-root process fails
    // with busy; this is why the check returns early for root.
    ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
    platform::SerialPort second;
    EXPECT_FALSE(second.open(pty.slavePath(), 9600));
    EXPECT_EQ(second.openFailureText(), pty.slavePath() + ": busy: another program is using it.");
    ::close(holder);
}

} // namespace
