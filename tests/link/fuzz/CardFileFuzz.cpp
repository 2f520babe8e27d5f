// A memory card's file is outside input: whatever it holds, the conversion reads only inside it, ends, and
// never writes more than the card held.

#include "kestrum/link/CardFileConverter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString card = folder.path() + "/Marlot.tad";
    const QString dat = folder.path() + "/out.dat";
    QFile::remove(dat);
    QFile file(card);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    CardFileConverter converter;
    converter.convert(card, dat);
    if (QFileInfo(dat).size() > qint64(size))
        std::abort();
    return 0;
}
