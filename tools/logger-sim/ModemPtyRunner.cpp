/*
 * Relays bytes on one line thread between the master side of the modem's own pseudo-terminal,
 * which the program dials through, and a descriptor on the logger's pseudo-terminal. Each turn
 * polls both lines and the stop eventfd. It then hands what was read, the DTR state and the time
 * to front_ under mutex_, the lock withModem also takes. Finally it writes what front_ queued for
 * each side, as far as each line takes it.
 */
#include "ModemPtyRunner.h"

#include "RawPty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Between bytes the modem still has its timers (the far end's answer, an escape's guard time) to run.
constexpr int TickMs = 5;

} // namespace

ModemPtyRunner::~ModemPtyRunner() { stop(); }

bool ModemPtyRunner::fail(const char* what)
{
    // strerror(errno) is read before closeAll(), whose close calls could change errno.
    errorString_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    closeAll();
    return false;
}

bool ModemPtyRunner::start()
{
    // The logger goes first, since openLoggerLine() opens the device path that the logger's start
    // sets.
    if (!logger_.start()) {
        errorString_ = logger_.errorString();
        return false;
    }
    if (!openModemLine() || !openLoggerLine())
        return false;
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0)
        return fail("eventfd");
    // Started last, so the thread only ever sees descriptors that are all open.
    thread_ = std::thread([this] { run(); });
    return true;
}

bool ModemPtyRunner::openModemLine()
{
    const char* failedStep = openRawPty(master_, heldSlave_, devicePath_);
    return !failedStep || fail(failedStep);
}

// The logger's pseudo-terminal is already raw: its runner set it up.
bool ModemPtyRunner::openLoggerLine()
{
    // Non-blocking, so readAvailable and writeAvailable return at once when the logger's line is
    // empty or full.
    loggerLine_ = ::open(logger_.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    return loggerLine_ >= 0 || fail("opening the logger's line");
}

void ModemPtyRunner::stop()
{
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    closeAll();
    logger_.stop();
}

void ModemPtyRunner::closeAll()
{
    // Each descriptor is reset to -1, so a later call, such as fail() and then stop() from the
    // destructor, closes nothing twice.
    for (int* fd : {&master_, &heldSlave_, &loggerLine_, &stopFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

int ModemPtyRunner::pollTimeoutMs()
{
    std::lock_guard lock(mutex_);
    // Qualified with :: because this member hides the shared helper; the modem's next due event
    // shortens the 5 ms tick, e.g. one due in 2 ms gives 2.
    return ::pollTimeoutMs(front_.nextDue(), TickMs);
}

void ModemPtyRunner::run()
{
    for (;;) {
        // POLLOUT is asked only while bytes wait, or poll would return at once on a writable line
        // and spin.
        const short toProgramEvents = short(POLLIN | (toProgram_.isEmpty() ? 0 : POLLOUT));
        const short toLoggerEvents = short(POLLIN | (toLogger_.isEmpty() ? 0 : POLLOUT));
        pollfd fds[3] = {{stopFd_, POLLIN, 0}, {master_, toProgramEvents, 0}, {loggerLine_, toLoggerEvents, 0}};
        const int ready = poll(fds, 3, pollTimeoutMs());
        // EINTR and a time-out both fall through to exchange(), so the modem's timers still run.
        if (ready < 0 && errno != EINTR)
            return;
        // Any event on the stop eventfd, written by stop(), ends the thread.
        if (fds[0].revents != 0)
            return;
        exchange(ModemFront::Clock::now());
    }
}

void ModemPtyRunner::exchange(ModemFront::TimePoint now)
{
    const QByteArray fromProgram = readAvailable(master_);
    const QByteArray fromLogger = readAvailable(loggerLine_);
    {
        std::lock_guard lock(mutex_);
        front_.receive(fromProgram, now);
        // Read each turn from the held slave, whose settings show the speed the program last set
        // on the line.
        front_.setDtr(dtrRaised(heldSlave_));
        front_.receiveFromLogger(fromLogger);
        front_.advance(now);
        toProgram_ += front_.takeToProgram();
        toLogger_ += front_.takeToLogger();
    }
    // Writes happen outside the lock; what a line does not take stays queued for the next turn.
    writeAvailable(master_, toProgram_);
    writeAvailable(loggerLine_, toLogger_);
}
