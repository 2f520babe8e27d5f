#pragma once
// The main window with the simulated logger on a pseudo-terminal: the port is the simulator's device through
// the ComPortDevice1 setting, with short time-outs, and a logger met for the first time is named "Simulated".
// SimContactFixture leaves the contact to the test; SimulatedLoggerFixture makes it before each test.

#include "MainWindowFixture.h"
#include "PtyRunner.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/ui/ModalDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

class SimContactFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runner.start()) << runner.errorString().toStdString();
        runner.withSim([this](LoggerSim& sim) { configureLogger(sim.logger()); });
        MainWindowFixture::SetUp();
        shortLinkPauses();
        answer = MsgBoxStyle::IDYES;
        // A logger met for the first time is named by the user once its configuration is read.
        QObject::connect(&namer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<TFormType*>(QApplication::activeModalWidget())) {
                dialog->EditType->setText("Simulated");
                dialog->accept();
            }
        });
        namer.start(10);
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        runner.stop();
    }

    void beforeWindows() override { linkSettingsForSimulator(runner.devicePath()); }

    // The logger as the test wants it before the program starts.
    virtual void configureLogger(SimLogger&) {}

    static bool idle()
    {
        return FormMain->VisiblePanel() == FormMain->StartPanel && Core->ConnectionMode == 0
               && !FormComms->Link.ThreadRunning();
    }

    // Direct contact through the wizard, optionally with a networked logger's serial number.
    static void connectDirectly(const QString& networkSerial = {})
    {
        FormMain->ContactWizard1Click();
        FormMain->RadioManual->setChecked(true);
        FormMain->ButtonNext1Click();
        FormMain->RadioDirect->setChecked(true);
        FormMain->CheckNetwork->setChecked(!networkSerial.isEmpty());
        FormMain->ComboSerial->setEditText(networkSerial);
        FormMain->ButtonNext2Click();
    }

    // The link is idle in the connection mode given.
    static bool exchangeDone(int connectionMode = 2)
    {
        return Core->ConnectionMode == connectionMode && !FormComms->Link.ThreadRunning();
    }

    // The letters and data of the frames the logger received since its history was last cleared.
    std::vector<std::pair<char, QByteArray>> receivedFrames()
    {
        return runner.withSim([](LoggerSim& sim) {
            std::vector<std::pair<char, QByteArray>> frames;
            for (const LoggerSim::Event& event : sim.history()) {
                if (event.kind == LoggerSim::Event::Kind::Frame)
                    frames.emplace_back(event.letter, event.data);
            }
            return frames;
        });
    }

    // The data of every frame with this letter the logger received since its history was last cleared.
    QList<QByteArray> received(char letter)
    {
        QList<QByteArray> frames;
        for (const auto& [sent, data] : receivedFrames())
            if (sent == letter)
                frames << data;
        return frames;
    }

    // The command letters received since the last call, without the sleep command.
    QString receivedLetters()
    {
        QString letters;
        runner.withSim([&](LoggerSim& sim) {
            for (const LoggerSim::Event& event : sim.history()) {
                if (event.kind == LoggerSim::Event::Kind::Frame && event.letter != 'Z')
                    letters += QChar(event.letter);
            }
            sim.clearHistory();
        });
        return letters;
    }

    PtyRunner runner;
    QTimer namer;
};

// In contact through the wizard before each test, with the modal windows answered by answerModal() (by default
// it names a new logger) and what the logger received so far forgotten.
class SimulatedLoggerFixture : public SimContactFixture {
protected:
    void SetUp() override
    {
        SimContactFixture::SetUp();
        if (HasFatalFailure())
            return;
        answer = MsgBoxStyle::IDOK;
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) { return answerModal(dialog); });
        FormMain->ContactWizard1Click();
        FormMain->ButtonNext1Click();
        FormMain->ButtonNext2Click();
        ASSERT_TRUE(testing_env::spinUntil([] { return exchangeDone(); })) << messages.join('\n').toStdString();
        messages.clear();
        messageFlags.clear();
        runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    }

    void TearDown() override
    {
        platform::ui::setModalAnswererForTesting({});
        SimContactFixture::TearDown();
    }

    virtual int answerModal(QDialog& dialog)
    {
        if (auto* namer = qobject_cast<TFormType*>(&dialog))
            namer->EditType->setText("Simulated");
        return QDialog::Accepted;
    }
};
