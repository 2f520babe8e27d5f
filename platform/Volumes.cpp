/*
 * Lists the mounted filesystems through QStorageInfo and marks each as removable by reading the
 * kernel's removable flag under /sys/class/block for its disk. Free and total bytes are filled in
 * only for volumes that are valid and ready. Once a lister is set for testing, it answers every
 * listing and lookup until an empty one is set.
 */
#include "platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace platform {
namespace {

// A function-local static, so the hook exists on first use; while it is empty the real listing is
// used.
std::function<QList<Volume>()>& volumeLister()
{
    static std::function<QList<Volume>()> lister;
    return lister;
}

bool flagSet(const QString& path)
{
    QFile file(path);
    // True only when the file opens and its first byte is '1'; a missing or unreadable file counts
    // as not set.
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

// A partition is removable when its whole disk is: /sys/class/block/sdb1 lies inside the folder of sdb.
bool deviceRemovable(const QString& device)
{
    // Symlinks are resolved first; a device path that does not exist gives an empty name and so
    // not removable.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty())
        return false;
    const QString block = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (block.isEmpty())
        return false;
    if (QFileInfo::exists(block + QStringLiteral("/removable")))
        return flagSet(block + QStringLiteral("/removable"));
    // A partition's own folder has no removable file, so the one in its parent folder, the whole
    // disk's, is read.
    return flagSet(QFileInfo(block).path() + QStringLiteral("/removable"));
}

QList<Volume> realVolumes()
{
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        Volume volume;
        volume.rootPath = storage.rootPath();
        volume.device = QString::fromLocal8Bit(storage.device());
        // Only devices under /dev/ are looked up; any other device string counts as not removable.
        volume.removable = volume.device.startsWith(QLatin1String("/dev/")) && deviceRemovable(volume.device);
        volume.ready = storage.isValid() && storage.isReady();
        // Without this, bytesFree and bytesTotal keep their default of -1.
        if (volume.ready) {
            volume.bytesFree = storage.bytesAvailable();
            volume.bytesTotal = storage.bytesTotal();
        }
        volumes += volume;
    }
    return volumes;
}

} // namespace

QList<Volume> mountedVolumes()
{
    return volumeLister() ? volumeLister()() : realVolumes();
}

Volume volumeAt(const QString& rootPath)
{
    for (const Volume& volume : mountedVolumes())
        if (volume.rootPath == rootPath)
            return volume;
    return {};
}

void setVolumeListerForTesting(std::function<QList<Volume>()> lister)
{
    volumeLister() = std::move(lister);
}

} // namespace platform
