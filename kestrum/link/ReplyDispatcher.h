#pragma once
// The comms window's reply dispatch: each reply the comms thread accepts goes to the logger model's decoder
// for its letter, and the decoder's result becomes the comms status word. Runs on the main thread.

#include "CommsHost.h"
#include "CommsStatus.h"

#include <cstdint>

class MarlotReplyHost;
class ReplyBytes;
class TMarlot;

class ReplyDispatcher {
public:
    ReplyDispatcher(TMarlot& model, MarlotReplyHost& host) : model_(model), host_(host) {}

    CommsStatus DispatchReply(const CommsReply& reply);
    // The replies to '$': the sub-command letter is the first data byte of the command.
    CommsStatus DispatchSubReply(const uint8_t* data, char subCommand, int count);
    // The composite status reply 'O'; energy loggers send it too.
    CommsStatus DispatchStatusReply(const ReplyBytes& reply);

private:

    TMarlot& model_;
    MarlotReplyHost& host_;
};
