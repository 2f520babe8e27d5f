/*
 * A recording reply host and a test base that build one logger model with a recording model host,
 * a reply dispatcher and an offline processor around it. Tests hand the model replies through
 * dispatch() or run commands through runOffline(), then read what it queued from
 * marlotHost.commands and what it asked of the program from the reply host's counters and lists.
 * When chainModel is set, the task steps and software-alarm loads the dispatcher asks for really
 * run on that model; otherwise they are only counted. The model gets both hosts before the
 * dispatcher and processor are built from it.
 */
#pragma once
// A logger model with recording hosts, the reply dispatcher and the offline processor around it, and helpers
// that hand it replies as the comms thread would.

#include "../model/FakeMarlotHost.h"
#include "ReplyFixtures.h"
#include "kestrum/link/MarlotReplyHost.h"
#include "kestrum/link/OfflineProcessor.h"
#include "kestrum/link/ReplyDispatcher.h"
#include "kestrum/link/TMarlot.h"

#include <QByteArray>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Each override either returns a public field the test sets or appends to a field the test reads
// back, so a test both steers the code under test and sees every call it made.
class FakeReplyHost : public MarlotReplyHost {
public:
    int connectionMode() const override { return mode; }
    int taskWord() const override { return task; }
    void setTaskWord(int value) override { task = value; }
    void clearSettingsSent() override { settingsSent = false; }
    bool quitPending() const override { return quitting; }
    void beep() override { ++beeps; }
    // Always answers 1 and keeps text and flags in matching order, so messageFlags.back() belongs
    // to the last entry of messages.
    int showMessage(const QString& text, int flags) override
    {
        messages << text;
        messageFlags.push_back(flags);
        return 1;
    }
    bool tracing() const override { return traceShown; }
    void traceOfflineCommand(const QString& line) override { traces << line; }
    // Counts the step before forwarding, so taskSteps also counts steps that had no model to run
    // on.
    void dispatchTaskStep(const uint8_t* data, int count) override
    {
        ++taskSteps;
        if (chainModel)
            chainModel->DispatchTaskStep(data, count);
    }
    void loadDasFile() override
    {
        ++dasLoads;
        if (chainModel)
            chainModel->LoadDasFile();
    }
    bool energyMode() const override { return energy; }
    void energyLoggerIdentified() override { energy = true; }
    void leaveEnergyMode() override { energy = false; }
    void startEnergyDownload(const uint8_t*, int) override { calls << "energy download"; }
    bool downloadFileOpen() const override { return fileOpen; }
    bool awaitingIdent() const override { return waitingIdent; }
    bool awaitingRunHeader() const override { return waitingRunHeader; }
    void writeDownloadHeader(const uint8_t*, int count) override { calls << QStringLiteral("header %1").arg(count); }
    void startRun(const uint8_t*, int count) override { calls << QStringLiteral("start run %1").arg(count); }
    void addRunRow(int run) override { calls << QStringLiteral("run row %1").arg(run); }
    void writeBlock(const uint8_t*, int count) override { calls << QStringLiteral("block %1").arg(count); }
    void showMeteringWindows() override { calls << "show metering"; }
    bool meterWindowMetering() const override { return metering; }
    bool meterGraphMetering() const override { return graphing; }
    void updateMeters() override { calls << "update meters"; }
    void addGraphReadings() override { calls << "graph readings"; }
    void enableMeterTimer() override { calls << "meter timer"; }
    void showTransmitters(int count, const TransmitterStruct*) override { calls << QStringLiteral("transmitters %1").arg(count); }
    void enableLoggerSettings() override { calls << "settings enabled"; }
    void updateInfo() override { ++infoUpdates; }

    // The model whose configuration steps and software alarms the program would run; null records only.
    TMarlot* chainModel = nullptr;
    // Defaults to 2; the offline tests switch it to 1.
    int mode = 2;
    int task = 0;
    // Starts true so a call to clearSettingsSent shows up as false.
    bool settingsSent = true;
    bool quitting = false;
    bool traceShown = false;
    bool energy = false;
    bool fileOpen = false;
    bool waitingIdent = false;
    bool waitingRunHeader = false;
    bool metering = false;
    bool graphing = false;
    int beeps = 0;
    int taskSteps = 0;
    int dasLoads = 0;
    int infoUpdates = 0;
    QStringList messages;
    std::vector<int> messageFlags;
    QStringList traces;
    QStringList calls;
};

// Members are destroyed in reverse order: the processor, then the dispatcher, then the model, then
// both hosts, so the objects built from *model never outlive it and the model never outlives its
// hosts.
class DecoderTest : public ::testing::Test {
protected:
    DecoderTest()
    {
        model = std::make_unique<TMarlot>();
        model->SetHost(&marlotHost);
        model->SetReplyHost(&replyHost);
        dispatcher = std::make_unique<ReplyDispatcher>(*model, replyHost);
        offline = std::make_unique<OfflineProcessor>(*model, replyHost);
    }

    CommsStatus dispatch(char letter, const QByteArray& data, uint8_t firstParameter = 0)
    {
        // firstParameter defaults to 0 for replies that carry none.
        return dispatcher->DispatchReply(CommsReply{letter, firstParameter, data});
    }

    CommsStatus runOffline(char letter, const QByteArray& data)
    {
        // The data count is the byte count of data, so an empty array passes 0.
        return offline->ProcessOfflineCommand(letter, reinterpret_cast<const uint8_t*>(data.constData()), int(data.size()));
    }

    void makeChannels(int count)
    {
        // NoChannels must be set before AllocTables so the tables are sized for count channels.
        model->NoChannels = uint8_t(count);
        model->AllocTables();
    }

    QStringList queuedLetters() const
    {
        // Letters only, with data dropped, unlike the chain tests' queued().
        QStringList letters;
        for (const QueuedCommand& command : marlotHost.commands)
            letters << QString(QLatin1Char(command.letter));
        return letters;
    }

    FakeMarlotHost marlotHost;
    FakeReplyHost replyHost;
    std::unique_ptr<TMarlot> model;
    std::unique_ptr<ReplyDispatcher> dispatcher;
    std::unique_ptr<OfflineProcessor> offline;
};
