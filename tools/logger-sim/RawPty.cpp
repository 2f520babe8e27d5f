/*
 * Opens a pseudo-terminal pair for a simulated device with its line set raw, and provides the
 * read, write, DTR and poll time-out helpers the runners share.
 */
#include "RawPty.h"

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

const char* openRawPty(int& master, int& heldSlave, QString& slavePath)
{
    // O_NOCTTY keeps the pair from becoming this process's controlling terminal.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (master < 0)
        return "posix_openpt";
    if (grantpt(master) != 0 || unlockpt(master) != 0)
        return "unlocking the pseudo-terminal";
    char name[128] = {};
    if (ptsname_r(master, name, sizeof name) != 0)
        return "ptsname";
    slavePath = QString::fromLocal8Bit(name);
    heldSlave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (heldSlave < 0)
        return "opening the slave side";
    termios raw{};
    if (tcgetattr(heldSlave, &raw) != 0)
        return "tcgetattr";
    // Raw mode turns off echo, line editing and byte translation, so the program's bytes reach the
    // master unchanged; the settings belong to the terminal, so the program finds them when it
    // opens the path.
    cfmakeraw(&raw);
    if (tcsetattr(heldSlave, TCSANOW, &raw) != 0)
        return "tcsetattr";
    return nullptr;
}

QByteArray readAvailable(int fd)
{
    char buffer[4096];
    // One read of at most 4096 bytes; an error, EAGAIN and end of file all give an empty array.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    return got > 0 ? QByteArray(buffer, int(got)) : QByteArray();
}

void writeAvailable(int fd, QByteArray& pending)
{
    while (!pending.isEmpty()) {
        const ssize_t put = ::write(fd, pending.constData(), size_t(pending.size()));
        // Typically EAGAIN on a full non-blocking line: with 10 pending and 6 taken, the other 4
        // are kept.
        if (put <= 0)
            return;
        pending.remove(0, put);
    }
}

bool dtrRaised(int slaveFd)
{
    termios settings{};
    // A failed tcgetattr counts as raised.
    return tcgetattr(slaveFd, &settings) != 0 || cfgetospeed(&settings) != B0;
}

int pollTimeoutMs(std::optional<std::chrono::steady_clock::time_point> due, int tickMs)
{
    if (!due)
        return tickMs;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - std::chrono::steady_clock::now());
    // Truncated to whole milliseconds and clamped: 2.9 ms gives 2, a past time 0, 20 ms the tick.
    return int(std::clamp<long long>(wait.count(), 0, tickMs));
}
