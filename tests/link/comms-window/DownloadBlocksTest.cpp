// The data blocks of a download as the window asks for them and writes them: several block numbers in one
// request while multi-block transfers work, one at a time in single-block mode, a block that comes twice
// asked for again, and nothing after Cancel.

#include "../model/FakeMarlotHost.h"
#include "SimLogger.h"
#include "SimCard.h"
#include "SimPayloads.h"
#include "TestEnvironment.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Values for the model's MultiBlockState: the first case shows that 2 lets one request carry
// several block numbers.
constexpr int MultiBlockWorks = 2;
// With 3, as the first case shows, each request carries one block number only.
constexpr int SingleBlockMode = 3;

class DownloadBlocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window reaches the model through this global pointer, and TearDown sets it back to
        // null.
        MarlotModel = &model;
        model.SetHost(&host);
        model.RunCount = 1;
        FormComms = new TFormComms;
        // Four numbers per multi-block request, so the requests start at blocks 1, 5, 9 and so on.
        FormComms->Link.Settings.MultiBlocks = 4;
        // A file left from an earlier run would make written() see stale bytes.
        QFile::remove(file);
        // The bytes i * 7 keep changing, so a block written twice or out of order changes the file
        // and fails the endsWith check.
        for (int i = 0; i < 2000; ++i)
            readings.append(char(i * 7));
        SimRun run;
        run.readings = readings;
        miniheader = SimPayloads::miniheader(run);
        model.DownloadLength = int(miniheader.size() + readings.size()); // 8 blocks after the miniheader
    }

    void TearDown() override
    {
        // The window goes first, while FormComms and MarlotModel are still set.
        window.reset();
        delete FormComms;
        FormComms = nullptr;
        MarlotModel = nullptr;
    }

    // The window has written the file's header and the run's miniheader and asked for the first blocks.
    void startTransfer(int multiBlockState)
    {
        // The first test calls this twice, and each call replaces the previous window.
        window = std::make_unique<TFormDownload>();
        window->Automatic = true;
        window->SaveDialogFileName = file;
        // Set before the click, so the whole transfer runs with one request pattern.
        model.MultiBlockState = multiBlockState;
        window->ButtonDownloadClick();
        // The simulated logger's identification and channel records, with the length that the model decoded.
        const SimLogger logger;
        QByteArray ident = SimPayloads::identification(logger);
        // Bytes 11 to 13 carry DownloadLength as 24 bits, high byte first. For example, 2100
        // (0x000834) gives 0x00, 0x08 and 0x34.
        ident[11] = char(model.DownloadLength >> 16);
        ident[12] = char(model.DownloadLength >> 8);
        ident[13] = char(model.DownloadLength);
        const QByteArray records = SimCard::datChannelRecords(logger);
        QList<QByteArray> recordList;
        // The records are cut into recordLength-byte pieces, and a short tail becomes a short last
        // piece.
        for (qsizetype at = 0; at < records.size(); at += logger.recordLength)
            recordList << records.mid(at, logger.recordLength);
        window->WriteHeader(reinterpret_cast<const uint8_t*>(ident.constData()), int(ident.size()), recordList);
        const QByteArray runHeader = QByteArray(2, '\0') + miniheader;
        window->StartRun(reinterpret_cast<const uint8_t*>(runHeader.constData()), int(runHeader.size()));
    }

    void receive(uint16_t block)
    {
        // Block number 0xFFFF stands for the end block, and any other number gets that block's
        // slice of readings.
        const QByteArray reply = block == 0xFFFF ? SimPayloads::endBlock() : SimPayloads::dataBlock(readings, block);
        window->WriteBlock(reinterpret_cast<const uint8_t*>(reply.constData()), int(reply.size()));
    }

    // The block numbers of each data request queued since the last call.
    std::vector<std::vector<int>> requests()
    {
        std::vector<std::vector<int>> blocks;
        for (const QueuedCommand& command : host.commands) {
            // Only 't' commands are data requests, so other queued commands are passed over.
            if (command.letter != 't')
                continue;
            std::vector<int>& numbers = blocks.emplace_back();
            // The numbers are two bytes each, high byte first, so data 00 05 00 06 gives {5, 6};
            // an odd trailing byte is ignored.
            for (qsizetype at = 0; at + 1 < command.data.size(); at += 2)
                numbers.push_back(uint8_t(command.data[at]) << 8 | uint8_t(command.data[at + 1]));
        }
        // Clearing the queue makes the next call see only what was queued after this one.
        host.commands.clear();
        return blocks;
    }

    QByteArray written() const
    {
        QFile dat(file);
        // The result is empty when the file cannot be opened, as after Cancel has removed it.
        return dat.open(QIODevice::ReadOnly) ? dat.readAll() : QByteArray();
    }

    TMarlot model;
    FakeMarlotHost host;
    std::unique_ptr<TFormDownload> window;
    QByteArray readings;
    QByteArray miniheader;
    const QString file = testing_env::tempDir() + "/blocks.dat";
};

using Requests = std::vector<std::vector<int>>;

TEST_F(DownloadBlocksTest, SeveralBlocksAreAskedForAtATimeOnlyWhileMultiBlockTransfersWork)
{
    struct Case {
        int state;
        Requests expected;
    };
    // With multi-block transfers working, StartRun asks for 1 to 4. Each block that arrives then
    // asks for the next one, and the arrival of block 4 asks for 5 to 8, since 5 % 4 == 1.
    const Case cases[] = {
        {MultiBlockWorks, {{1, 2, 3, 4}, {2}, {3}, {4}, {5, 6, 7, 8}, {6}}},
        {SingleBlockMode, {{1}, {2}, {3}, {4}, {5}, {6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        startTransfer(c.state);
        for (uint16_t block = 1; block <= 5; ++block)
            receive(block);
        EXPECT_EQ(requests(), c.expected);
        // Ends this case's transfer before the next case opens a new window.
        window->ButtonCancelClick();
    }
}

TEST_F(DownloadBlocksTest, ABlockThatComesTwiceCountsAsARetryAndIsWrittenOnce)
{
    startTransfer(SingleBlockMode);
    receive(1);
    receive(2);
    // Block 2 again: it counts one retry and asks for 3 a second time, so the fourth request below
    // is another {3}.
    receive(2);
    EXPECT_EQ(window->RetryCount, 1);
    EXPECT_EQ(requests(), (Requests{{1}, {2}, {3}, {3}}));
    for (uint16_t block = 3; block <= 9; ++block)
        receive(block);
    receive(0xFFFF);
    EXPECT_TRUE(window->Completed);
    // The file also holds the header first, so only its tail is compared; the repeated block 2
    // appears there once.
    EXPECT_TRUE(written().endsWith(miniheader + readings));
    EXPECT_EQ(window->BytesReceived, uint32_t(model.DownloadLength));
}

TEST_F(DownloadBlocksTest, CancelDeletesTheFileAndLaterBlocksAreIgnored)
{
    startTransfer(SingleBlockMode);
    receive(1);
    window->ButtonCancelClick();
    // Discards whatever was queued up to the cancel, so the empty check below covers only blocks
    // that come after it.
    requests();
    receive(2);
    receive(0xFFFF);
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(window->Completed);
}

} // namespace
