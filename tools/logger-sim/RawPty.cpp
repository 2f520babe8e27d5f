#include "RawPty.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

const char* openRawPty(int& master, int& heldSlave, QString& slavePath)
{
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
    cfmakeraw(&raw);
    if (tcsetattr(heldSlave, TCSANOW, &raw) != 0)
        return "tcsetattr";
    return nullptr;
}
