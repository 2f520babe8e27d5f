/*
 * Stands in for the host that the logger model reports to. It keeps each request in public members
 * instead of acting on it, so a test calls the model and then reads what was asked. Commands keep
 * their order and payload, flushes are only counted, each panel keeps its latest text, and
 * notifications become entries in calls. Tests set holdRefresh and the two folder strings
 * beforehand to steer what the model sees.
 */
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
        // The length counts three bytes beyond the payload, so a '$' command with one data byte
        // arrives as 4 and keeps one byte. Null data stores an empty payload.
        commands.push_back({length, letter, QByteArray(reinterpret_cast<const char*>(data), data ? length - 3 : 0)});
    }
    void flushCommands() override { ++flushes; }
    void showPanel(int panel, const QString& text) override { panels[panel] = text; }
    bool refreshHeldBack() const override { return holdRefresh; }
    // Answers 1 to every message, whatever its flags.
    int showPausingTimers(const QString& text, int flags) override
    {
        messages << text;
        messageFlags.push_back(flags);
        return 1;
    }
    QString marlotsPath() const override { return cfgFolder; }
    QString setupPath() const override { return dasFolder; }
    void addDebugLine(const QString& line) override { debugLines << line; }
    void enableChannelCommands(bool alarmPrograms) override { calls << QStringLiteral("channel commands %1").arg(alarmPrograms); }
    void channelsKnown() override { calls << "channels known"; }
    void nameNewLogger() override { calls << "name logger"; }
    void channelInfoUpdated() override { calls << "channel info updated"; }
    void alarmProgramsUpdated() override { calls << "alarm programs updated"; }
    void alarmLevelsChanged() override { calls << "alarm levels changed"; }

    std::vector<QueuedCommand> commands;
    int flushes = 0;
    QMap<int, QString> panels;
    bool holdRefresh = false;
    QStringList messages;
    std::vector<int> messageFlags;
    QString cfgFolder;
    QString dasFolder;
    QStringList debugLines;
    QStringList calls;
};
