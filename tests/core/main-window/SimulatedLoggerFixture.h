#pragma once
// The program in contact with the simulated logger on a pseudo-terminal, through the main window's contact
// wizard, with short link pauses. A test sets the logger up in configureLogger() before the contact, answers
// modal windows in answerModal() (by default it names a new logger), and reads what the logger received from
// its history.

#include "MainWindowFixture.h"
#include "PtyRunner.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/ui/ModalDialog.h"

#include <QLineEdit>

class SimulatedLoggerFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runner.start()) << runner.errorString().toStdString();
        runner.withSim([this](LoggerSim& sim) { configureLogger(sim.logger()); });
        MainWindowFixture::SetUp();
        shortLinkPauses();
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
        MainWindowFixture::TearDown();
        runner.stop();
    }

    void beforeWindows() override { linkSettingsForSimulator(runner.devicePath()); }

    virtual void configureLogger(SimLogger&) {}

    virtual int answerModal(QDialog& dialog)
    {
        if (auto* namer = qobject_cast<TFormType*>(&dialog))
            namer->EditType->setText("Simulated");
        return QDialog::Accepted;
    }

    // The link is idle in the connection mode given.
    static bool exchangeDone(int connectionMode = 2)
    {
        return Core->ConnectionMode == connectionMode && !FormComms->Link.ThreadRunning();
    }

    // The data of every frame with this letter the logger received since the last clearHistory().
    QList<QByteArray> received(char letter)
    {
        QList<QByteArray> frames;
        runner.withSim([&](LoggerSim& sim) {
            for (const LoggerSim::Event& event : sim.history()) {
                if (event.kind == LoggerSim::Event::Kind::Frame && event.letter == letter)
                    frames << event.data;
            }
        });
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
};
