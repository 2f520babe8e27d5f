// A setup file is outside input: whatever it holds, the record reader reads only inside it, and what it
// accepts covers the bytes exactly, each record with at least its letter.

#include "kestrum/link/SetupFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype offset = setupfile::recordsOffset(file);
    if (offset < 0 || offset > file.size() || setupfile::storedName(file).size() >= setupfile::NameFieldBytes + 1)
        std::abort();
    const QByteArray recordBytes = file.mid(offset);
    const auto records = setupfile::readRecords(recordBytes);
    if (!records)
        return 0;
    qsizetype covered = 0;
    for (const setupfile::Record& record : *records)
        covered += 2 + record.data.size();
    if (covered != recordBytes.size())
        std::abort();
    return 0;
}
