/*
 * Runs a raw serial link over two descriptors: the device itself and an eventfd used as a cancel
 * signal. Every wait polls both, so cancel() from another thread wakes a blocked read or write.
 * Because the eventfd stays set until clearCancel() or a reopen, every later wait fails at once as
 * well. Input passes through a buffer filled by one read() per poll, and read() and skipByte()
 * hand bytes out of it. An open that fails keeps errno in openError_ for openFailureText() and a
 * message in errorString_.
 */
#include "SerialPort.h"

// termios2 (any baud rate, through BOTHER) comes from the kernel's own header; <termios.h> would clash with it.
#include <asm/termbits.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

// One read() takes at most this many bytes; the rest stays in the driver for the next fill.
constexpr size_t InputChunk = 4096;

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A passed deadline gives 0 and not a negative number, which poll would take as waiting
    // forever: 5 ms late gives 0.
    return left.count() > 0 ? int(left.count()) : 0;
}

// The group that owns the device, which a user must belong to before opening it.
QString owningGroup(const QString& devicePath)
{
    struct stat status {};
    if (::stat(devicePath.toLocal8Bit().constData(), &status) != 0)
        return {};
    const group* owner = ::getgrgid(status.st_gid);
    return owner ? QString::fromLocal8Bit(owner->gr_name) : QString();
}

QString permissionDeniedText(const QString& devicePath)
{
    const QString group = owningGroup(devicePath);
    // An unknown owner and root both get the generic dialout hint.
    const QString owner = group.isEmpty() || group == QLatin1String("root")
                              ? QStringLiteral("the group that owns the device (usually dialout)")
                              : QStringLiteral("the group that owns the device, %1,").arg(group);
    return QStringLiteral("permission denied. Your user must be a member of %1 and then log in again").arg(owner);
}

} // namespace

SerialPort::~SerialPort() { close(); }

bool SerialPort::open(const QString& devicePath, int baudRate)
{
    // Closing first releases any earlier descriptors and buffered input, and the new eventfd
    // starts unset, which is how a reopen clears a cancel.
    close();
    devicePath_ = devicePath;
    errorString_.clear();
    openError_ = 0;
    // O_NONBLOCK keeps open() and read() from waiting on the line; all waiting is done by poll.
    fd_ = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        failOpen(QStringLiteral("cannot open %1").arg(devicePath));
        return false;
    }
    cancelFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cancelFd_ < 0) {
        failOpen(QStringLiteral("cannot make the cancel event for %1").arg(devicePath));
        // close() leaves errorString_ and openError_ as failOpen set them.
        close();
        return false;
    }
    if (!configure(baudRate)) {
        close();
        return false;
    }
    raiseModemLines();
    return true;
}

void SerialPort::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (cancelFd_ >= 0)
        ::close(cancelFd_);
    fd_ = -1;
    cancelFd_ = -1;
    input_.clear();
    inputPos_ = 0;
}

bool SerialPort::configure(int baudRate)
{
    // The current settings are read first, so flags not named below keep their values.
    termios2 tio{};
    if (ioctl(fd_, TCGETS2, &tio) != 0) {
        failOpen(QStringLiteral("%1 is not a serial device").arg(devicePath_));
        return false;
    }
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    // With CBAUD cleared for output and input (shifted by IBSHIFT) and BOTHER set, the driver
    // takes c_ispeed and c_ospeed as plain rates, such as 250000.
    tio.c_cflag |= CS8 | CREAD | CLOCAL | BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = speed_t(baudRate);
    tio.c_ospeed = speed_t(baudRate);
    // A read returns as soon as one byte is there.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (ioctl(fd_, TCSETS2, &tio) != 0) {
        failOpen(QStringLiteral("cannot set up %1 at %2 bit/s").arg(devicePath_).arg(baudRate));
        return false;
    }
    return true;
}

void SerialPort::raiseModemLines()
{
    // DTR and RTS on, as the logger's cable expects. A pseudo-terminal has no modem lines: the refusal is
    // expected and harmless.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)ioctl(fd_, TIOCMBIS, &lines);
}

bool SerialPort::lowerDtr(int ms)
{
    termios2 tio{};
    if (fd_ < 0 || ioctl(fd_, TCGETS2, &tio) != 0)
        return false;
    // tio keeps the settings to put back after the wait.
    termios2 hungUp = tio;
    hungUp.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT)); // B0 both ways
    hungUp.c_ispeed = 0;
    hungUp.c_ospeed = 0;
    if (ioctl(fd_, TCSETS2, &hungUp) != 0)
        return false;
    int dtr = TIOCM_DTR;
    (void)ioctl(fd_, TIOCMBIC, &dtr); // refused by a pseudo-terminal, like every modem-control request
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pollfd cancelled = {cancelFd_, POLLIN, 0};
    // Waits on the cancel eventfd alone, so this is a sleep that cancel() cuts short; EINTR
    // restarts it with the time that is left.
    while (poll(&cancelled, 1, remainingMs(deadline)) < 0 && errno == EINTR) {
    }
    const bool restored = ioctl(fd_, TCSETS2, &tio) == 0;
    raiseModemLines();
    return restored;
}

void SerialPort::fail(const QString& what)
{
    // Reads errno, so it must run straight after the call that failed, before anything else can
    // change errno.
    errorString_ = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

void SerialPort::failOpen(const QString& what)
{
    // errno is saved before fail() builds the message, so openFailureText() can choose its wording
    // later.
    openError_ = errno;
    fail(what);
}

QString SerialPort::openFailureText() const
{
    QString reason;
    switch (openError_) {
    case 0:
        return {};
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO: // a serial port with no hardware behind it
        reason = QStringLiteral("no such device");
        break;
    case EACCES:
    case EPERM:
        reason = permissionDeniedText(devicePath_);
        break;
    case ENOTTY:
        reason = QStringLiteral("not a serial device");
        break;
    case EBUSY:
        reason = QStringLiteral("busy: another program is using it");
        break;
    default:
        reason = QString::fromLocal8Bit(std::strerror(openError_));
        break;
    }
    // For example, "/dev/ttyUSB0: busy: another program is using it."
    return devicePath_ + QStringLiteral(": ") + reason + u'.';
}

bool SerialPort::fillInput(int timeoutMs)
{
    // Callers fill only once every buffered byte has been handed out, so clearing loses nothing.
    input_.clear();
    inputPos_ = 0;
    // The deadline is fixed once, so retries after EINTR or EAGAIN do not stretch the time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
        const int ready = poll(fds, 2, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // A set cancel counter makes fds[1] readable, which counts as a failure.
        if (ready < 0 || fds[1].revents != 0)
            return false;
        if (ready == 0)
            return true;
        input_.resize(InputChunk);
        const ssize_t got = ::read(fd_, input_.data(), input_.size());
        if (got > 0) {
            input_.resize(size_t(got));
            return true;
        }
        input_.clear();
        // Nothing to read after poll said readable (EAGAIN) just polls again.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        fail(QStringLiteral("reading %1 failed").arg(devicePath_));
        return false; // 0 is a hang-up: the other end of the line is gone
    }
}

SerialPort::Transfer SerialPort::read(uint8_t* buffer, size_t count)
{
    Transfer transfer;
    if (fd_ < 0) {
        transfer.error = true;
        return transfer;
    }
    while (transfer.count < count) {
        if (inputPos_ == input_.size()) {
            if (!fillInput(byteTimeoutMs_)) {
                transfer.error = true;
                break;
            }
            // An empty buffer after a good fill is the time-out: asked for 10 bytes, 3 arrive and
            // then silence, the result is count 3 without error.
            if (input_.empty())
                break; // the time-out passed
        }
        // Takes only what is still needed: asked for 10 bytes with 4096 buffered, it copies 10 and
        // keeps the rest for later calls.
        const size_t take = std::min(count - transfer.count, input_.size() - inputPos_);
        std::memcpy(buffer + transfer.count, input_.data() + inputPos_, take);
        inputPos_ += take;
        transfer.count += take;
    }
    return transfer;
}

bool SerialPort::skipByte(uint8_t byte)
{
    // On a time-out or an error nothing is dropped, and a different byte stays in place.
    if (fd_ < 0 || (inputPos_ == input_.size() && (!fillInput(byteTimeoutMs_) || input_.empty())))
        return false;
    if (input_[inputPos_] != byte)
        return false;
    ++inputPos_;
    return true;
}

bool SerialPort::waitWritable()
{
    for (;;) {
        pollfd fds[2] = {{fd_, POLLOUT, 0}, {cancelFd_, POLLIN, 0}};
        // No time-out: a write waits until the device takes bytes, a cancel comes, or the device
        // fails.
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        // Fails on a cancel, a poll failure, or an error or hang-up reported by the device.
        return ready > 0 && fds[1].revents == 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
    }
}

SerialPort::Transfer SerialPort::write(const uint8_t* data, size_t count)
{
    Transfer transfer;
    while (fd_ >= 0 && transfer.count < count) {
        if (!waitWritable()) {
            transfer.error = true;
            return transfer;
        }
        // A partial write loops for the rest; EAGAIN and EINTR go back to waiting.
        const ssize_t put = ::write(fd_, data + transfer.count, count - transfer.count);
        if (put > 0) {
            transfer.count += size_t(put);
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            fail(QStringLiteral("writing %1 failed").arg(devicePath_));
            transfer.error = true;
            return transfer;
        }
    }
    // A port that is not open fails even when no byte was due.
    transfer.error = fd_ < 0;
    return transfer;
}

// TCSBRK with a nonzero argument is the drain request: it waits for the output to leave and sends
// no break.
bool SerialPort::drain() { return fd_ >= 0 && ioctl(fd_, TCSBRK, 1) == 0; }

bool SerialPort::purgeInput()
{
    input_.clear();
    inputPos_ = 0;
    // The buffer here and the driver's received bytes are both dropped.
    return fd_ >= 0 && ioctl(fd_, TCFLSH, TCIFLUSH) == 0;
}

void SerialPort::cancel()
{
    if (cancelFd_ >= 0) {
        // Adds 1 to the eventfd counter, which stays nonzero so every poll sees it as readable.
        const uint64_t one = 1;
        (void)::write(cancelFd_, &one, sizeof one);
    }
}

void SerialPort::clearCancel()
{
    uint64_t count = 0;
    // One read sets the counter back to 0, however many cancel() calls added to it.
    if (cancelFd_ >= 0)
        (void)::read(cancelFd_, &count, sizeof count); // non-blocking: nothing to read when not cancelled
}

} // namespace platform
