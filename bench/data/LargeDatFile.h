#pragma once
// What the DAT benchmarks share: a large file of a 16-channel logger written to a temporary folder (with the
// settings store and logger-files folder pointed there), timing, and the plain read they compare against.

#include "DatBuilder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace benchdat {

constexpr int Channels = 16;

struct LargeDatFile {
    // runs runs of setsPerRun reading sets, counting up, each starting a day after the one before.
    LargeDatFile(int runs, int setsPerRun);

    QTemporaryDir dir;
    QString path;
    qint64 size = 0;
};

double secondsOf(const std::function<void()>& work);
QByteArray plainRead(const QString& path);

} // namespace benchdat
