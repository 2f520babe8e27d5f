#include "platform/SaveFile.h"

namespace platform {

bool writeWhole(QSaveFile& file, const QByteArray& bytes)
{
    for (qint64 done = 0; done < bytes.size();) {
        // A device that took only part says why when it is asked for the rest.
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool commitWhole(QSaveFile& file)
{
    return file.flush() && file.commit();
}

bool saveWhole(QSaveFile& file, const QByteArray& bytes)
{
    return file.open(QIODevice::WriteOnly) && writeWhole(file, bytes) && commitWhole(file);
}

} // namespace platform
