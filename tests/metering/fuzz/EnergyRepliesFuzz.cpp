// Feeds arbitrary replies through the energy logger's dispatcher, and arbitrary identifications to its
// download, then checks that the meter table and the download's records stay inside what they can hold.
//
// Input: two bytes of set-up (meter count, and parameter widths and scaling drawn from the second byte), then
// records of [kind, letter, command byte, data count, data...]; kind bit 0 hands the data to the download as
// its identification. A data count past the input's end is cut.

#include "kestrum/link/MarlotReplyHost.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/EnergyLoggerHost.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int MaxReplyData = 252;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

class FuzzEnergyHost : public EnergyLoggerHost {
public:
    explicit FuzzEnergyHost(QString folder) : folder_(std::move(folder)) {}
    bool meterReadingsMetering() const override { return true; }
    QString loggerFilesFolder() const override { return folder_; }
    void bufferCommand(int length, char, const uint8_t*) override { require(length >= 3 && length <= 255); }
    void writeDownloadHeader(const uint8_t* data, int count, const QList<QByteArray>& records) override
    {
        const int recordLength = count > 18 ? data[18] : 0;
        for (const QByteArray& record : records)
            require(record.size() == recordLength);
        headerRecords = int(records.size());
    }
    int headerRecords = 0;

private:
    QString folder_;
};

struct Fixture {
    Fixture()
    {
        static int argc = 1;
        static char name[] = "energy_replies_fuzz";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        platform::Registry::setStoreFile(scratch.path() + "/registry.reg");
        host = new FuzzEnergyHost(scratch.path());
        model = new TMarlot;
        model->SetReplyHost(&replyHost);
        std::strcpy(model->SerialNo, "E11852-0257");
        logger = new TEnergyLogger;
        logger->Attach(*model, replyHost, *host);
    }
    QCoreApplication* app;
    QTemporaryDir scratch;
    MarlotReplyHost replyHost;
    FuzzEnergyHost* host; // these live as long as the process
    TMarlot* model;
    TEnergyLogger* logger;
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void checkLogger(const TEnergyLogger& logger, const TMarlot& model)
{
    require(logger.MeterCount <= MaxMeters);
    require(model.Name.size() <= 20);
    require(logger.BytesPerScan() >= 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    TEnergyLogger& logger = *f.logger;
    if (size < 2)
        return 0;
    logger.MeterCount = std::min<uint8_t>(data[0], MaxMeters);
    for (int p = 0; p < ParameterCount; ++p) {
        logger.Params[p].Bytes = (data[1] >> (p % 4)) & 1 ? 4 : 2;
        logger.Params[p].ScalingFactor = int(data[1] % 6) - 1;
    }
    size_t at = 2;
    while (at + 4 <= size) {
        const bool toDownload = data[at] & 1;
        const char letter = char(data[at + 1]);
        const uint8_t commandByte = data[at + 2];
        const size_t count = std::min<size_t>({data[at + 3], size - at - 4, MaxReplyData});
        // A copy of exactly the data, so that a read past it is caught.
        const std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(count, 1)]);
        std::memcpy(copy.get(), data + at + 4, count);
        if (toDownload) {
            logger.StartDownload(copy.get(), int(count));
            require(f.host->headerRecords == logger.MeterCount);
        } else {
            logger.DispatchReply(copy.get(), commandByte, letter, int(count), 0);
        }
        checkLogger(logger, *f.model);
        at += 4 + count;
    }
    return 0;
}
