#pragma once
// A pseudo-terminal for a simulated device: the master side, non-blocking, for the simulator; a raw slave
// side that the program opens by its path; and one slave descriptor that the simulator holds open itself, so
// the line stays up between two openings by the program. Also the non-blocking reads, writes and poll
// time-outs that the runners of such devices share.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

// Null on success; otherwise the step that failed, with errno set. Descriptors opened before a failure are
// left in master and heldSlave for the caller to close.
const char* openRawPty(int& master, int& heldSlave, QString& slavePath);

// What the descriptor holds now; empty when nothing is there.
QByteArray readAvailable(int fd);
// Writes what the descriptor takes now and drops it from pending; the rest waits for the next turn.
void writeAvailable(int fd, QByteArray& pending);
// Whether the program that opened the slave side holds DTR up: a pseudo-terminal has no modem lines, so the
// program lowers DTR by setting the line's speed to 0, the POSIX hang-up, which the slave's settings show.
bool dtrRaised(int slaveFd);
// How long to poll before the next timed event is due, at most tickMs: between bytes a simulated device still
// has its timers to run.
int pollTimeoutMs(std::optional<std::chrono::steady_clock::time_point> due, int tickMs);
