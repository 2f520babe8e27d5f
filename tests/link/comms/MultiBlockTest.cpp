// Multi-block data transfers, driven as the download window drives them: the run header asks for block 1,
// each block asks for the next, and the end block 0xFFFF ends the transfer.

#include "DownloadDriver.h"
#include "LinkFixture.h"

namespace {

using namespace CommsResult;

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

// A logger that answers a block request only after the time-out answers it twice, as the request goes out
// again: the late copies are passed over, so no block is asked for once more and the data come whole, with
// several blocks to a request and with one.
TEST_F(MultiBlockTransfer, ARequestAnsweredLateAndSentAgainAsksForNoBlockTwice)
{
    const struct {
        const char* name;
        uint32_t multiBlocks;
        int state;
        std::vector<QByteArray> requests;
    } cases[] = {
        {"four blocks a request", 4, 0,
         {numbers({1, 2, 3, 4}), numbers({5, 6, 7, 8}), numbers({5, 6, 7, 8}), numbers({9, 10, 11, 12})}},
        {"one block a request", 1, 3,
         {numbers({1}), numbers({2}), numbers({3}), numbers({4}), numbers({5}), numbers({5}), numbers({6}), numbers({7}),
          numbers({8}), numbers({9}), numbers({10}), numbers({11}), numbers({12})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link->Settings.MultiBlocks = c.multiBlocks;
        link->ResetRetryCounters();
        host.setMultiBlockState(c.state);
        sim([](LoggerSim& s) {
            s.clearHistory();
            s.faults().clear();
            s.faults().add({SimFault::LateReply, 't', 4}); // block 5
        });
        download(2600);

        EXPECT_EQ(link->Status(), Success);
        EXPECT_TRUE(driver->completed);
        EXPECT_EQ(driver->received.left(2600), stream);
        EXPECT_EQ(driver->unexpectedBlocks, 0);
        EXPECT_EQ(link->CommandRetryCount(), 1);
        sim([&c](LoggerSim& s) { EXPECT_EQ(blockRequests(s), c.requests); });
    }
}

} // namespace
