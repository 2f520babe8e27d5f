#pragma once
// The mounted volumes of this machine, as the memory-card window needs them: where each is mounted, its
// device, whether its disk is removable, whether it can be read, and its free and total bytes. Tests replace
// the list with volumes of their own making.

#include <QList>
#include <QString>
#include <functional>

namespace platform {

struct Volume {
    QString rootPath;      // the mount point
    QString device;        // e.g. /dev/sdb1
    bool removable = false;
    bool ready = true;
    qint64 bytesFree = -1; // free bytes available to this user; -1 when unknown
    qint64 bytesTotal = -1;
};

QList<Volume> mountedVolumes();
// The volume mounted at rootPath; one with an empty root when none is.
Volume volumeAt(const QString& rootPath);
void setVolumeListerForTesting(std::function<QList<Volume>()> lister); // empty restores the real one

} // namespace platform
