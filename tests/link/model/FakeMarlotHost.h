#pragma once
// A host that records what the logger model asks of the windows and the link.

#include "kestrum/link/MarlotHost.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <vector>

struct QueuedCommand {
    int length;
    char letter;
    QByteArray data;
};

class FakeMarlotHost : public MarlotHost {
public:
    void bufferCommand(int length, char letter, const uint8_t* data) override
    {
        commands.push_back({length, letter, QByteArray(reinterpret_cast<const char*>(data), data ? length - 3 : 0)});
    }
    void flushCommands() override { ++flushes; }
    void showPanel(int panel, const QString& text) override { panels[panel] = text; }
    bool refreshHeldBack() const override { return holdRefresh; }
    int showPausingTimers(const QString& text, int flags) override
    {
        messages << text;
        messageFlags.push_back(flags);
        return 1;
    }

    std::vector<QueuedCommand> commands;
    int flushes = 0;
    QMap<int, QString> panels;
    bool holdRefresh = false;
    QStringList messages;
    std::vector<int> messageFlags;
};
