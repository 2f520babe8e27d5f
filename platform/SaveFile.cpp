#include "platform/SaveFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace platform {

namespace {

bool writeAll(QFileDevice& file, QByteArrayView bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        // A device that took only part says why when it is asked for the rest.
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// QIODevice keeps its reason setter to itself and its subclasses; a sync failure is told through the file's own
// errorString() like every other failure of a save.
struct ReasonSetter : QIODevice {
    static void set(QIODevice& device, const QString& reason) { (device.*&ReasonSetter::setErrorString)(reason); }
};

// QSaveFile::commit() syncs the file too but ignores the answer, so storage that reports a write error only
// here (network shares, failing cards) would pass a file it refused for a saved one. A file the system cannot
// sync at all (EINVAL) is kept, as the commit keeps it.
bool syncToDevice(QSaveFile& file)
{
    if (::fdatasync(file.handle()) == 0 || errno == EINVAL)
        return true;
    ReasonSetter::set(file, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

} // namespace

bool writeWhole(QSaveFile& file, QByteArrayView bytes) { return writeAll(file, bytes); }

bool commitWhole(QSaveFile& file)
{
    return file.flush() && syncToDevice(file) && file.commit();
}

// Unbuffered, so that a device that takes only part of the bytes is asked for the rest and says why; a
// buffered file would fail at its flush without a reason.
bool saveWhole(QSaveFile& file, const QByteArray& bytes)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && writeWhole(file, bytes) && commitWhole(file);
}

SaveStream::SaveStream(const QString& fileName)
    : file_(fileName)
{
    // Only a file beside the name can be given up without touching an earlier one.
    file_.setDirectWriteFallback(false);
}

bool SaveStream::open() { return file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

bool SaveStream::write(QByteArrayView bytes) { return writeAll(file_, bytes); }

bool SaveStream::overwrite(qint64 position, QByteArrayView bytes)
{
    const qint64 end = file_.pos();
    return file_.seek(position) && writeAll(file_, bytes) && file_.seek(end);
}

bool SaveStream::commit() { return commitWhole(file_); }

void SaveStream::discard() { file_.cancelWriting(); }

// The file beside the name may have no name of its own yet; the descriptor's entry reaches it either way.
QString SaveStream::writtenFile() const
{
    return file_.isOpen() ? QStringLiteral("/proc/self/fd/%1").arg(file_.handle()) : QString();
}

bool appendWhole(const QString& fileName, QByteArrayView bytes, QString* reason)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const qint64 earlierSize = file.size();
        if (writeAll(file, bytes))
            return true;
        if (reason)
            *reason = file.errorString();
        file.resize(earlierSize); // a part line would run into the next one
        return false;
    }
    if (reason)
        *reason = file.errorString();
    return false;
}

} // namespace platform
