// Feeds arbitrary bytes to the DAT loader as a file. Whatever loads must also survive a rewrite of its run
// texts and a join of its runs, and each rewritten file must load again.

#include "kestrum/data/DatCompanionFiles.h"
#include "kestrum/data/TDATFile1000.h"
#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

const QTemporaryDir& scratch()
{
    static const QTemporaryDir dir = [] {
        QTemporaryDir made;
        platform::Registry::setStoreFile(made.path() + "/registry.reg");
        datcompanion::setLoggerFilesFolderSource([path = made.path()] { return path; });
        return made;
    }();
    return dir;
}

bool writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// Reads every reading the model claims to hold, so that a wrong count shows up as a bad read.
unsigned touchReadings(const TDATFile1000& dat)
{
    unsigned sum = 0;
    for (size_t run = 0; run < dat.Runs.size(); ++run)
        for (int set = 0; set < dat.Runs[run].ReadingsPerChannel; ++set)
            for (int channel = 0; channel < dat.ChannelsLogged; ++channel)
                sum += dat.Reading(int(run), set, channel);
    return sum;
}

void mustLoad(TDATFile1000& dat, const QString& path)
{
    if (!dat.Open(path, false))
        std::abort();
    touchReadings(dat);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = scratch().path() + "/input.dat";
    if (!writeInput(path, data, size))
        return 0;
    TDATFile1000 dat;
    if (!dat.Open(path, false))
        return 0;
    touchReadings(dat);
    if (!dat.WriteRunTexts(path, {QStringLiteral("fuzz")}))
        std::abort();
    mustLoad(dat, path);
    if (dat.JoinRuns())
        mustLoad(dat, path);
    return 0;
}
