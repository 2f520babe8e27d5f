// "Tollin.ess" can be edited by hand or damaged. Whatever it holds, loading never crashes, the table stays within
// its 100 slots, and a loaded table saved twice gives the same file both times.

#include "tollin/engine/EventTable.h"
#include "tollin/engine/Messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray loadAndSave(const QString& folder)
{
    tollin::EventTable table(folder);
    table.LoadSchedules();
    if (table.count() > tollin::EventTable::MaxEvents)
        std::abort();
    if (!table.SaveSchedules())
        std::abort();
    return readAll(table.settingsFile());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        tollin::setMessageAnswererForTesting([](const QString&, const QString&, int) { return tollin::IDOK; });
        return true;
    }();
    (void)quiet;
    QTemporaryDir folder;
    QFile file(folder.path() + "/Tollin.ess");
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    const QByteArray first = loadAndSave(folder.path());
    if (loadAndSave(folder.path()) != first)
        std::abort();
    return 0;
}
