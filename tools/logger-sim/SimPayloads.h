#pragma once
// The logger side's encoders: the data of each reply as the logger lays it out. Written from the protocol's
// layouts, apart from the program's decoders, so that the link tests check one against the other.

#include "SimLogger.h"

#include <QByteArray>
#include <QDateTime>

class SimPayloads {
public:
    static constexpr int BlockSize = 250;
    static constexpr uint16_t EndBlock = 0xFFFF;

    static QByteArray statusRecord(const SimLogger& logger);               // 'A', 12 bytes
    static QByteArray memoryRecord(const SimLogger& logger);               // 'G', "used,free"
    static QByteArray compositeStatus(const SimLogger& logger, const QDateTime& now); // 'O'
    static QByteArray identification(const SimLogger& logger);             // 'X'
    static QByteArray miniheader(const SimRun& run);
    // 't': the block number (big-endian) and 250 bytes of the stream from (block-1) x 250, zero-padded.
    static QByteArray dataBlock(const QByteArray& stream, uint16_t block);
    static QByteArray endBlock();
    // 'H': one 16-bit big-endian reading per channel whose range is not 0.
    static QByteArray meterReadings(SimLogger& logger, const QDateTime& now); // takes the next scripted words
};
