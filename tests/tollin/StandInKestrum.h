#pragma once
// The stand-in program (standin/StandIn.cpp) made Kestrum's program file, and what it records when started.

#include "platform/Registry.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QStringList>

namespace tollin_testing {

// Points FullPath at the stand-in and its record at a fresh file of the given name; returns the record's path.
inline QString useStandInAsKestrum(const QString& recordName)
{
    const QString record = testing_env::tempDir() + "/" + recordName;
    QFile::remove(record);
    qputenv("TOLLIN_STANDIN_RECORD", QFile::encodeName(record));
    platform::Registry registry;
    registry.openKey("\\Software\\Corvane\\Kestrum\\Settings", true);
    registry.writeString("FullPath", TOLLIN_STANDIN);
    return record;
}

// The stand-in's working folder, then its arguments; empty until it has run.
inline QStringList standInRecord(const QString& record)
{
    if (!testing_env::spinUntil([&] { return QFile::exists(record); }))
        return {};
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace tollin_testing
