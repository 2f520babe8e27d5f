/*
 * Answers one command. An energy logger's letters go to SimEnergyCommands first, the letters in
 * the table below go to their handlers, and every other letter goes to SimSetupCommands. The run
 * header command 'x' fills logger.transferStream, which the block command 't' then serves, so a
 * run must be asked for before its blocks.
 */
#include "SimCommands.h"

#include "SimEnergyCommands.h"
#include "SimPayloads.h"
#include "SimSetupCommands.h"

#include <functional>
#include <map>

namespace {

using Replies = std::vector<SimReply>;
using Handler = std::function<Replies(SimLogger&, const QByteArray&, const QDateTime&)>;

Replies one(char letter, QByteArray data = {}) { return {SimReply{letter, std::move(data)}}; }
Replies errorReply() { return one('E'); }

Replies runHeader(SimLogger& logger, const QByteArray& data)
{
    if (data.size() < 2)
        return errorReply();
    // Byte 1 carries the run number; byte 0 is not read.
    const int runNumber = uint8_t(data[1]);
    const int runs = int(logger.runs.size());
    if (runs == 0 || runNumber > runs)
        return errorReply();
    // Run 0 asks for every run: the first run's miniheader, then everything after it.
    const int index = runNumber == 0 ? 0 : runNumber - 1;
    const SimRun& run = logger.runs[size_t(index)];
    // A single run's stream holds only its readings; its miniheader travels in the reply.
    logger.transferStream = run.readings;
    if (runNumber == 0) {
        for (int later = 1; later < runs; ++later)
            logger.transferStream += SimPayloads::miniheader(logger.runs[size_t(later)]) + logger.runs[size_t(later)].readings;
    }
    QByteArray reply;
    // The reply is a zero byte, the run number as asked (0 stays 0), and the miniheader of the run
    // found, which for run 0 is the first.
    reply.append('\0').append(char(runNumber)).append(SimPayloads::miniheader(run));
    return one('x', reply);
}

Replies dataBlocks(SimLogger& logger, const QByteArray& data)
{
    // One reply per block asked for; a block past the end of the stream gets the end block and ends the
    // sequence there.
    Replies replies;
    for (int i = 0; i + 1 < data.size(); i += 2) {
        // Each request is a big-endian 16-bit block number; an odd last byte is ignored.
        const uint16_t block = uint16_t((uint8_t(data[i]) << 8) | uint8_t(data[i + 1]));
        // Blocks count from 1, so block 3 starts at twice BlockSize.
        const qsizetype start = (qsizetype(block) - 1) * SimPayloads::BlockSize;
        // With an empty stream this holds for the first request, so only the end block goes out.
        if (block == 0 || start >= logger.transferStream.size()) {
            replies.push_back({'t', SimPayloads::endBlock()});
            break;
        }
        replies.push_back({'t', SimPayloads::dataBlock(logger.transferStream, block)});
    }
    return replies;
}

const std::map<char, Handler>& handlers()
{
    // Built once, on the first call; 'B' sets the log status to '3' and replies "1".
    static const std::map<char, Handler> table = {
        {'A', [](SimLogger& l, const QByteArray&, const QDateTime&) { return one('A', SimPayloads::statusRecord(l)); }},
        {'B', [](SimLogger& l, const QByteArray&, const QDateTime&) { l.logStatus = '3'; return one('B', "1"); }},
        {'G', [](SimLogger& l, const QByteArray&, const QDateTime&) { return one('G', SimPayloads::memoryRecord(l)); }},
        {'H', [](SimLogger& l, const QByteArray&, const QDateTime& now) { return one('H', SimPayloads::meterReadings(l, now)); }},
        {'O', [](SimLogger& l, const QByteArray&, const QDateTime& now) { return one('O', SimPayloads::compositeStatus(l, now)); }},
        {'X', [](SimLogger& l, const QByteArray&, const QDateTime&) { return one('X', SimPayloads::identification(l)); }},
        {'Z', [](SimLogger&, const QByteArray&, const QDateTime&) { return one('Z'); }},
        {'t', [](SimLogger& l, const QByteArray& d, const QDateTime&) { return dataBlocks(l, d); }},
        {'x', [](SimLogger& l, const QByteArray& d, const QDateTime&) { return runHeader(l, d); }},
    };
    return table;
}

} // namespace

std::vector<SimReply> SimCommands::answer(SimLogger& logger, char letter, const QByteArray& data, const QDateTime& now)
{
    if (logger.energyLogger) {
        // When the energy commands give no reply, the letter falls through to the general ones.
        if (auto replies = SimEnergyCommands::answer(logger, letter, data))
            return *replies;
    }
    const auto handler = handlers().find(letter);
    if (handler == handlers().end())
        return SimSetupCommands::answer(logger, letter, data, now);
    return handler->second(logger, data, now);
}
