// Multi-block data transfers, driven as the download window drives them: the run header asks for block 1,
// each block asks for the next, and the end block 0xFFFF ends the transfer.

#include "LinkFixture.h"

namespace {

using namespace CommsResult;

class DownloadDriver {
public:
    DownloadDriver(TCommsLink& link, RecordingHost& host) : link_(link), host_(host)
    {
        host.onReply = [this](const CommsReply& reply) { return onReply(reply); };
    }

    QByteArray received;
    bool completed = false;
    int unexpectedBlocks = 0;

private:
    CommsStatus onReply(const CommsReply& reply)
    {
        if (reply.letter == 'x')
            requestBlocks(1);
        if (reply.letter != 't')
            return Success;
        const uint16_t block = uint16_t((uint8_t(reply.data[0]) << 8) | uint8_t(reply.data[1]));
        if (block == 0xFFFF) {
            completed = true;
        } else if (block != next_) {
            ++unexpectedBlocks;
            requestBlocks(next_);
        } else {
            received += reply.data.mid(2);
            requestBlocks(++next_);
        }
        return Success;
    }

    // Blocks 1, 5, 9 ... are asked for MultiBlocks at a time until the link falls back to single blocks.
    void requestBlocks(uint16_t first)
    {
        const uint32_t perRequest = link_.Settings.MultiBlocks;
        const bool several = perRequest >= 2 && first % perRequest == 1 && host_.multiBlockState() < 3;
        QByteArray numbers;
        for (uint32_t i = 0; i < (several ? perRequest : 1u); ++i)
            numbers.append(char((first + i) >> 8)).append(char((first + i) & 0xFF));
        link_.BufferCommand(int(numbers.size()) + 3, 't', reinterpret_cast<const uint8_t*>(numbers.constData()));
    }

    TCommsLink& link_;
    RecordingHost& host_;
    uint16_t next_ = 1;
};

QByteArray readings(int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(i * 7 + i / 256));
    return bytes;
}

std::vector<QByteArray> blockRequests(const LoggerSim& sim)
{
    std::vector<QByteArray> requests;
    for (const LoggerSim::Event& event : sim.history()) {
        if (event.kind == LoggerSim::Event::Kind::Frame && event.letter == 't')
            requests.push_back(event.data);
    }
    return requests;
}

QByteArray numbers(std::initializer_list<int> blocks)
{
    QByteArray bytes;
    for (int block : blocks)
        bytes.append(char(block >> 8)).append(char(block & 0xFF));
    return bytes;
}

class MultiBlockTransfer : public LinkFixture {
protected:
    void download(int runBytes)
    {
        driver = std::make_unique<DownloadDriver>(*link, host);
        stream = readings(runBytes);
        sim([&](LoggerSim& s) {
            s.logger().runs.resize(1);
            s.logger().runs[0].readings = stream;
        });
        queue('x', QByteArray("\x00\x01", 2));
        finishExchange();
    }

    std::unique_ptr<DownloadDriver> driver;
    QByteArray stream;
};

TEST_F(MultiBlockTransfer, FourBlocksPerRequestUntilTheEndBlock)
{
    download(2600); // ten full blocks and part of an eleventh

    EXPECT_EQ(link->Status(), Success);
    EXPECT_TRUE(driver->completed);
    EXPECT_EQ(driver->received.left(2600), stream);
    EXPECT_EQ(driver->received.size(), 11 * 250);
    EXPECT_EQ(driver->unexpectedBlocks, 0);
    EXPECT_EQ(host.multiBlockState(), 2);
    EXPECT_EQ(link->CommandRetryCount(), 0);
    // Requests for 1, 5 and 9; the logger ends the third sequence at the end block, so nothing stale is left.
    sim([](LoggerSim& s) {
        EXPECT_EQ(blockRequests(s), (std::vector<QByteArray>{numbers({1, 2, 3, 4}), numbers({5, 6, 7, 8}), numbers({9, 10, 11, 12})}));
    });
}

TEST_F(MultiBlockTransfer, FallsBackToSingleBlocksWhenOnlyTheFirstComes)
{
    sim([](LoggerSim& s) { s.faults().add({SimFault::SilenceAfterFirstBlock, 't'}); });
    download(1000);

    EXPECT_EQ(link->Status(), Success);
    EXPECT_TRUE(driver->completed);
    EXPECT_EQ(driver->received, stream);
    EXPECT_EQ(host.multiBlockState(), 3);
    EXPECT_EQ(link->CommandRetryCount(), 0);
    sim([](LoggerSim& s) {
        EXPECT_EQ(blockRequests(s), (std::vector<QByteArray>{numbers({1, 2, 3, 4}), numbers({2}), numbers({3}), numbers({4}), numbers({5})}));
    });
}

} // namespace
