/*
 * Runs a LoggerSim behind a pseudo-terminal on one thread. Each turn polls the stop eventfd and
 * the master, then passes what the program wrote and the time to the simulator under mutex_, the
 * lock withSim also takes. It then writes out the replies that have come due. A hang-up the
 * simulator reports closes the master, after which the thread only waits on the stop eventfd and
 * its tick.
 */
#include "PtyRunner.h"

#include "RawPty.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Between replies the simulator still has its timers (a wake string's quiet gap, falling asleep) to run.
constexpr int TickMs = 5;

} // namespace

PtyRunner::~PtyRunner() { stop(); }

bool PtyRunner::fail(const char* what)
{
    // errno is read here, before closeMaster() can change it.
    errorString_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
    closeMaster();
    return false;
}

bool PtyRunner::start()
{
    if (const char* failedStep = openRawPty(master_, heldSlave_, devicePath_))
        return fail(failedStep);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0)
        return fail("eventfd");
    thread_ = std::thread([this] { run(); });
    return true;
}

void PtyRunner::stop()
{
    // Writing 1 makes the eventfd readable, which ends run(); joining before the closes below
    // keeps the thread off closed descriptors.
    if (thread_.joinable()) {
        const uint64_t one = 1;
        (void)::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    closeMaster();
    if (heldSlave_ >= 0)
        ::close(heldSlave_);
    if (stopFd_ >= 0)
        ::close(stopFd_);
    heldSlave_ = -1;
    stopFd_ = -1;
}

void PtyRunner::closeMaster()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void PtyRunner::run()
{
    for (;;) {
        int timeoutMs = 0;
        {
            std::lock_guard lock(mutex_);
            timeoutMs = pollTimeoutMs(sim_.nextDue(), TickMs);
        }
        short masterEvents = POLLIN;
        if (!pendingOutput_.isEmpty())
            masterEvents |= POLLOUT;
        pollfd fds[2] = {{stopFd_, POLLIN, 0}, {master_, masterEvents, 0}};
        // After a hang-up master_ is -1, so only the stop eventfd is polled.
        const int ready = poll(fds, master_ >= 0 ? 2 : 1, timeoutMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;
        exchange(LoggerSim::Clock::now());
    }
}

void PtyRunner::exchange(LoggerSim::TimePoint now)
{
    if (master_ < 0)
        return;
    const QByteArray received = readAvailable(master_);
    bool hangUp = false;
    {
        std::lock_guard lock(mutex_);
        if (!received.isEmpty())
            sim_.receive(received, now);
        sim_.advance(now);
        // takeDue can set hangUp; the replies that are due are queued first either way.
        pendingOutput_ += sim_.takeDue(now, hangUp);
    }
    writeAvailable(master_, pendingOutput_);
    // The last bytes go out before the master closes; whatever the line has not taken is dropped.
    if (hangUp) {
        pendingOutput_.clear();
        closeMaster();
    }
}
