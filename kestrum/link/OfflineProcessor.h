#pragma once
// The Pseudo-Marlot: while a setup file or a logger type is worked on without a logger, the comms window runs
// each queued command against the logger model at once. A set command carries the layout of the reply that
// reports the same setting, so it is applied through that reply's decoder. Runs on the main thread.

#include "CommsStatus.h"

#include <QString>
#include <cstdint>

class MarlotReplyHost;
class ReplyBytes;
class TMarlot;

class OfflineProcessor {
public:
    OfflineProcessor(TMarlot& model, MarlotReplyHost& host) : model_(model), host_(host) {}

    // Runs one command; returns the status of the decoder that applied it, Success when none did.
    CommsStatus ProcessOfflineCommand(char letter, const uint8_t* data, int count);

private:
    CommsStatus Apply(char letter, const ReplyBytes& data);
    CommsStatus ApplySetting(char letter, const ReplyBytes& data);
    QString TraceLine(char letter, const ReplyBytes& data) const;

    TMarlot& model_;
    MarlotReplyHost& host_;
};
