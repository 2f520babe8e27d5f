// Feeds arbitrary replies through the reply dispatcher (and set commands through the offline processor) into
// a logger model, then checks that the model still holds only what its tables and fields can hold.
//
// Input: four bytes of set-up (connection mode, task word, channel count, alarm type), then records of
// [kind, letter, first parameter, data count, data...]; kind bit 0 sends the record to the offline processor.
// A data count past the input's end is cut.

#include "kestrum/link/MarlotReplyHost.h"
#include "kestrum/link/OfflineProcessor.h"
#include "kestrum/link/ReplyDispatcher.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int MaxReplyData = 252;

class FuzzReplyHost : public MarlotReplyHost {
public:
    int connectionMode() const override { return mode; }
    int taskWord() const override { return task; }
    bool downloadFileOpen() const override { return true; }
    bool awaitingIdent() const override { return true; }
    bool meterWindowMetering() const override { return true; }
    // Reads every record it is handed, so that a count past the table shows up as a bad read.
    void showTransmitters(int count, const TransmitterStruct* table) override
    {
        for (int i = 0; i < count; ++i)
            touched += table[i].TxId;
    }

    int mode = 0;
    int task = 0;
    unsigned touched = 0;
};

struct Fixture {
    Fixture()
    {
        static int argc = 1;
        static char name[] = "reply_dispatch_fuzz";
        static char* argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        platform::Registry::setStoreFile(scratch.path() + "/registry.reg");
        model = new TMarlot;
        model->SetReplyHost(&host);
    }
    QCoreApplication* app;
    QTemporaryDir scratch;
    FuzzReplyHost host;
    TMarlot* model; // lives as long as the process
};

Fixture& fixture()
{
    static Fixture made;
    return made;
}

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool terminatedWithin(const char* text, size_t size)
{
    return std::memchr(text, '\0', size) != nullptr;
}

// What every reader of the model relies on after any reply.
void checkModel(const TMarlot& model, int tableSize)
{
    require(terminatedWithin(model.RunText, sizeof model.RunText));
    require(terminatedWithin(model.SerialNo, sizeof model.SerialNo));
    require(model.LastRange < RangeCount && model.FirstRange <= RangeCount);
    for (const RangeInfoStruct& range : model.Ranges)
        require(terminatedWithin(range.Units, sizeof range.Units));
    if (!model.Channels)
        return;
    require(model.NoChannels <= tableSize);
    for (int i = 0; i < model.NoChannels; ++i) {
        const channelmodel& channel = model.Channels[i];
        require(channel.Range < RangeCount && channel.EUHWRange < RangeCount);
        require(channel.MinHdwRange < RangeCount && channel.MaxHdwRange < RangeCount);
        require(terminatedWithin(channel.EUUnits, sizeof channel.EUUnits));
        require(channel.Ident.size() <= 24);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = fixture();
    TMarlot& model = *f.model;
    if (size < 4)
        return 0;
    model.FreeTables();
    model.ResetModel();
    f.host.mode = data[0] % 3;
    f.host.task = data[1] % 12;
    model.NoChannels = data[2];
    model.AlarmType = data[3] % 7;
    int tableSize = 0;
    if (model.NoChannels > 0) {
        model.AllocTables();
        tableSize = model.NoChannels;
    }
    ReplyDispatcher dispatcher(model, f.host);
    OfflineProcessor offline(model, f.host);

    size_t at = 4;
    while (at + 4 <= size) {
        const bool toOffline = data[at] & 1;
        const char letter = char(data[at + 1]);
        const uint8_t parameter = data[at + 2];
        const size_t count = std::min<size_t>({data[at + 3], size - at - 4, MaxReplyData});
        // A copy of exactly the data, so that a read past it is caught.
        const std::unique_ptr<uint8_t[]> copy(new uint8_t[std::max<size_t>(count, 1)]);
        std::memcpy(copy.get(), data + at + 4, count);
        if (toOffline)
            offline.ProcessOfflineCommand(letter, copy.get(), int(count));
        else
            dispatcher.DispatchReply(CommsReply{letter, parameter, QByteArray::fromRawData(reinterpret_cast<const char*>(copy.get()), qsizetype(count))});
        checkModel(model, tableSize);
        at += 4 + count;
    }
    return 0;
}
