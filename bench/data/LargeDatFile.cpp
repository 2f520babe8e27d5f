/*
 * Writes the shared benchmark DAT file into the object's own temporary folder, after pointing the
 * settings store and the logger-files folder source there, and keeps the bytes written; secondsOf
 * times a callable on the steady clock, and plainRead returns a file's bytes, or an empty array if
 * it will not open.
 */
#include "LargeDatFile.h"

#include "kestrum/data/DatCompanionFiles.h"
#include "platform/Registry.h"

#include <QFile>
#include <chrono>

namespace benchdat {

LargeDatFile::LargeDatFile(int runs, int setsPerRun)
{
    platform::Registry::setStoreFile(dir.path() + "/registry.reg");
    datcompanion::setLoggerFilesFolderSource([folder = dir.path()] { return folder; });
    datbuilder::DatFile file = datbuilder::loggingChannelsFile(Channels);
    for (int run = 0; run < runs; ++run) {
        datbuilder::RunRecord record = datbuilder::countingRun(setsPerRun, Channels, uint16_t(run * 1000));
        record.start = {0, 0, 0, uint8_t(run + 1), 6, 24};
        file.runs.push_back(record);
    }
    path = dir.path() + "/large.dat";
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        size = out.write(file.bytes());
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

QByteArray plainRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace benchdat
