#pragma once
// A pseudo-terminal for a simulated device: the master side, non-blocking, for the simulator; a raw slave
// side that the program opens by its path; and one slave descriptor that the simulator holds open itself, so
// the line stays up between two openings by the program.

#include <QString>

// Null on success; otherwise the step that failed, with errno set. Descriptors opened before a failure are
// left in master and heldSlave for the caller to close.
const char* openRawPty(int& master, int& heldSlave, QString& slavePath);
