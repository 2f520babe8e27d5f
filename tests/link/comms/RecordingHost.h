#pragma once
// A comms host for the link tests: it records what the link asks of the program and plays the parts of the
// program the tests need (the sleep decoder stops the awake state; a test may add its own reply handling).

#include "kestrum/link/CommsHost.h"

#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class RecordingHost : public CommsHost {
public:
    // Main-thread records.
    std::vector<CommsReply> replies;
    std::map<int, QString> panels;
    std::vector<std::pair<QString, MessageKind>> messages;
    std::vector<int> helpContexts;
    std::vector<std::pair<QString, DebugColour>> debugLines;
    int resets = 0;
    int downloadClosed = 0;
    int succeeded = 0;
    mutable int keepAsleepAsked = 0;
    std::atomic<int> refreshRestarts{0};
    mutable std::atomic<int> calls{0}; // every call, from either thread

    // What the program around the link says.
    int mode = 0;
    bool keepLoggerAsleep = false;
    bool metering = false;
    int meterMs = 3000;
    int messageAnswer = 0;
    std::atomic<bool> onNetwork{false};
    std::atomic<uint32_t> address{0};
    std::atomic<char> status{'1'};
    // Runs after the recording of each reply; its result becomes the decoder's.
    std::function<CommsStatus(const CommsReply&)> onReply;
    std::function<void()> onKeepAsleepAsked;

    bool loggerAwake() const override { touch(); return CommsHost::loggerAwake(); }
    void restartAwakeTimer() override { touch(); CommsHost::restartAwakeTimer(); }
    void stopAwakeTimer() override { touch(); CommsHost::stopAwakeTimer(); }
    void restartRefreshTimer() override { touch(); ++refreshRestarts; }
    bool network() const override { touch(); return onNetwork; }
    uint32_t networkAddress() const override { touch(); return address; }
    char logStatus() const override { touch(); return status; }
    int multiBlockState() const override { touch(); return CommsHost::multiBlockState(); }
    void setMultiBlockState(int state) override { touch(); CommsHost::setMultiBlockState(state); }

    CommsStatus dispatchReply(const CommsReply& reply) override
    {
        touch();
        replies.push_back(reply);
        if (reply.letter == 'Z')
            stopAwakeTimer();
        return onReply ? onReply(reply) : CommsResult::Success;
    }
    void showPanel(int panel, const QString& text) override { touch(); panels[panel] = text; }
    void setCommsCursor(bool) override { touch(); }
    int connectionMode() const override { touch(); return mode; }
    bool keepAsleep() const override
    {
        touch();
        ++keepAsleepAsked;
        if (onKeepAsleepAsked)
            onKeepAsleepAsked();
        return keepLoggerAsleep;
    }
    bool meteringActive() const override { touch(); return metering; }
    int meterTimerMs() const override { touch(); return meterMs; }
    void resetToIdle() override { touch(); ++resets; }
    void exchangeSucceeded() override { touch(); ++succeeded; }
    void closeDownloadWindow() override { touch(); ++downloadClosed; }
    int showMessage(const QString& text, MessageKind kind) override
    {
        touch();
        messages.emplace_back(text, kind);
        return messageAnswer;
    }
    void showHelp(int context) override { touch(); helpContexts.push_back(context); }
    void addDebugLine(const QString& line, DebugColour colour) override { touch(); debugLines.emplace_back(line, colour); }

    std::vector<char> replyLetters() const
    {
        std::vector<char> letters;
        for (const CommsReply& reply : replies)
            letters.push_back(reply.letter);
        return letters;
    }

private:
    void touch() const { ++calls; }
};
