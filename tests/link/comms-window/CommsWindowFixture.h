#pragma once
// The comms and debug windows made offscreen as the program makes them, with a main window that records
// what the comms window asks of it and message boxes that a test answers. Link and modem time-outs are
// set through the settings before the windows read them: short enough that a test runs quickly, long enough
// that a reply a busy machine makes late is not taken for silence.

#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/LinkSettings.h"
#include "kestrum/link/forms/CommsWindowHost.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "TestEnvironment.h"

#include <QPushButton>
#include <QDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

class RecordingWindow : public CommsWindowHost {
public:
    QString number = QStringLiteral("0123 456");
    bool isAutomated = false;
    QStringList captions;
    std::map<int, QString> panels;
    int numberRequests = 0;
    int contacts = 0;
    int succeeded = 0;
    int resets = 0;
    int stepsFailed = 0;
    int stepsRun = 0;
    bool disconnectEnabled = false;
    std::function<void()> onContact;

    void showPanel(int panel, const QString& text) override { panels[panel] = text; }
    QString telephoneNumber() const override { return number; }
    void askForTelephoneNumber() override { ++numberRequests; }
    void setConnectingCaption(const QString& text) override { captions += text; }
    void enableDisconnect(bool enabled) override { disconnectEnabled = enabled; }
    void startContact(bool modemConnected) override
    {
        EXPECT_TRUE(modemConnected);
        ++contacts;
        if (onContact)
            onContact();
    }
    void resetToIdle() override { ++resets; }
    bool automated() const override { return isAutomated; }
    void exchangeSucceeded() override { ++succeeded; }
    void autoStepFailed() override { ++stepsFailed; }
    void autoRunStep() override { ++stepsRun; }
};

class CommsWindowFixture : public ::testing::Test {
protected:
    static constexpr int ByteTimeoutMs = 1000;
    static constexpr int ModemDialTimeoutMs = 30000;

    void SetUp() override
    {
        platform::Registry().deleteKey(LinkSettings::Key);
        platform::Registry().deleteKey(QString::fromLatin1(TFormDebug::PositionsKey));
        programDir = testing_env::tempDir() + QStringLiteral("/program");
        QDir().mkpath(programDir);
        platform::setProgramDirForTesting(programDir);
        MsgBox = new TMsgBox;
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int) {
            messages += text;
            return MsgBoxStyle::IDOK;
        });
    }

    void TearDown() override
    {
        deleteWindows();
        TMsgBox::setAnswererForTesting({});
        delete MsgBox;
        MsgBox = nullptr;
        platform::setProgramDirForTesting({});
    }

    // The time-outs for everything the link and the modem wait for. No test here waits for one to run out.
    static void writeTestTimeouts(platform::Registry& registry)
    {
        registry.writeInteger(QStringLiteral("NormalTimeout"), ByteTimeoutMs);
        registry.writeInteger(QStringLiteral("ModemTimeout"), ByteTimeoutMs);
        registry.writeInteger(QStringLiteral("WakeUpRetries"), 2);
        registry.writeInteger(QStringLiteral("CommandRetries"), 2);
        registry.writeInteger(QStringLiteral("ModemReplyTimeout"), 5000);
        registry.writeInteger(QStringLiteral("ModemDialTimeout"), ModemDialTimeoutMs);
        registry.writeInteger(QStringLiteral("ModemGuardTime"), 80);
    }

    void makeWindows()
    {
        FormComms = new TFormComms;
        FormComms->SetWindowHost(&window);
        FormDebug = new TFormDebug;
    }

    void deleteWindows()
    {
        delete FormDebug;
        FormDebug = nullptr;
        delete FormComms;
        FormComms = nullptr;
    }

    QString programDir;
    RecordingWindow window;
    QStringList messages;
};
