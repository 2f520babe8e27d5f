#pragma once
// A model host that queues the model's commands on the link under test, and records them.

#include "../model/FakeMarlotHost.h"
#include "kestrum/link/TCommsLink.h"

class LinkMarlotHost : public FakeMarlotHost {
public:
    void bufferCommand(int length, char letter, const uint8_t* data) override
    {
        FakeMarlotHost::bufferCommand(length, letter, data);
        if (link)
            link->BufferCommand(length, letter, data);
    }
    TCommsLink* link = nullptr;
};
