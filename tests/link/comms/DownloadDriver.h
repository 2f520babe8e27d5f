#pragma once
// Drives a block transfer as the download window does: the run header asks for block 1, each block asks for
// the next, blocks 1, 5, 9 ... are asked for MultiBlocks at a time until the link falls back to single
// blocks, and the end block 0xFFFF ends the transfer. It installs itself as the host's reply handling.

#include "RecordingHost.h"
#include "kestrum/link/TCommsLink.h"

#include <QByteArray>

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
            return CommsResult::Success;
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
        return CommsResult::Success;
    }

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
