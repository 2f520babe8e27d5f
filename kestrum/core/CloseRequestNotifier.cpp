/*
 * Routes SIGTERM, SIGHUP and SIGINT through a socket pair: the handler writes a byte to one end,
 * and a socket notifier on the other end wakes the main thread, which drains the bytes and emits
 * closeRequested. The pair and the handlers are process-wide, so the constructor sets them up and
 * the destructor tears them down.
 */
#include "CloseRequestNotifier.h"

#include <array>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array HandledSignals{SIGTERM, SIGHUP, SIGINT};

// The handler may only write to a descriptor; the notifier reads it on the main thread.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // When the pair is full the write fails, but the bytes already waiting still wake the
    // notifier, so the result is ignored.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void installHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

CloseRequestNotifier::CloseRequestNotifier(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &CloseRequestNotifier::drain);
    installHandler(onSignal);
}

CloseRequestNotifier::~CloseRequestNotifier()
{
    if (!notifier_)
        return;
    // Default handling comes back before the descriptors close, so no handler writes to a closed
    // descriptor.
    installHandler(SIG_DFL);
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void CloseRequestNotifier::drain()
{
    char buffer[16];
    // The read end is non-blocking, so the loop stops once it is empty. Several signals that
    // arrive together give one closeRequested.
    while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    emit closeRequested();
}
