#pragma once
// Writing a file whole or not at all through QSaveFile on a device that may fill up. QSaveFile alone takes a
// short write for a success without a reason, and its commit() keeps a file whose last buffered bytes could
// not be written. With these, a device that refuses any byte fails the write or the commit, the reason is in
// the file's errorString(), and the file is discarded with the QSaveFile, leaving an earlier one as it was.

#include <QByteArray>
#include <QSaveFile>

namespace platform {

// Writes all of bytes to an open file; false when the device refuses some of them.
bool writeWhole(QSaveFile& file, const QByteArray& bytes);
// Pushes out what the file still buffers and then commits it; false when either fails.
bool commitWhole(QSaveFile& file);
// Opens the file, writes all of bytes and commits them; false when any step fails.
bool saveWhole(QSaveFile& file, const QByteArray& bytes);

} // namespace platform
