#pragma once
// The link against the simulated logger over a real pseudo-terminal, with the time-outs and delays shortened
// through the settings so that a silent logger costs about a second: long enough that a reply that a busy
// machine makes late is not taken for silence.

#include "PtyRunner.h"
#include "RecordingHost.h"
#include "TestEnvironment.h"
#include "kestrum/link/LinkSettings.h"
#include "kestrum/link/TCommsLink.h"
#include "kestrum/link/TThreadComms.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <memory>

class LinkFixture : public ::testing::Test {
protected:
    static constexpr int ByteTimeoutMs = 1000;
    static constexpr int ExchangeEndsWithinMs = 120000; // a dozen silent replies on a busy machine

    void SetUp() override
    {
        ASSERT_TRUE(runner.start()) << runner.errorString().toStdString();
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(LinkSettings::Key, true));
        registry.writeString(QStringLiteral("ComPortDevice1"), runner.devicePath());
        registry.writeInteger(QStringLiteral("ComPort"), 1);
        registry.writeInteger(QStringLiteral("NormalTimeout"), ByteTimeoutMs);
        registry.writeInteger(QStringLiteral("WakeUpRetries"), 3);
        registry.writeInteger(QStringLiteral("CommandRetries"), 3);
        registry.writeInteger(QStringLiteral("NetworkRecoveryTime"), 40);
        registry.closeKey();
        makeLink();
    }

    void TearDown() override
    {
        link.reset();
        runner.stop();
    }

    void makeLink()
    {
        link = std::make_unique<TCommsLink>(host);
        shortenDelays(*link);
        ASSERT_TRUE(link->OpenPort());
    }

    static void shortenDelays(TCommsLink& shortened)
    {
        shortened.Settings.CommandGap = 2;
        shortened.Settings.WakeRetryPause = 30;
        shortened.Settings.StartLoggingWait = 20;
        shortened.Settings.SettleDelay = 10;
    }

    template <typename Fn>
    auto sim(Fn&& fn)
    {
        return runner.withSim(std::forward<Fn>(fn));
    }

    void queue(char letter, const QByteArray& data = {})
    {
        ASSERT_TRUE(link->BufferCommand(int(data.size()) + 3, letter, reinterpret_cast<const uint8_t*>(data.constData())));
    }

    // Waits for the running exchange, and any it starts, to end.
    void finishExchange()
    {
        ASSERT_TRUE(testing_env::spinUntil([this] { return !link->ThreadRunning(); }, ExchangeEndsWithinMs))
            << "the exchange did not end";
    }

    void exchange(std::initializer_list<char> letters)
    {
        for (char letter : letters)
            queue(letter);
        finishExchange();
    }

    PtyRunner runner;
    RecordingHost host;
    std::unique_ptr<TCommsLink> link;
};
