#pragma once
// The program's services, the logger model and the windows the main window works with, made in the order
// the start-up makes them, with the message boxes answered and recorded. The program folder and the settings
// store are fresh for each test; settings a test wants in place before the windows are made go in through
// beforeWindows().

#include "kestrum/core/ProgramEnergyLoggerHost.h"
#include "kestrum/core/ProgramMarlotHost.h"
#include "kestrum/core/ProgramMessageBoxContext.h"
#include "kestrum/core/ProgramReplyHost.h"
#include "kestrum/core/services/TMsgBox.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class QLineEdit;
class QWidget;

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Called by SetUp before any window is made; the default does nothing.
    virtual void beforeWindows() {}

    // Makes the globals and windows; SetUp calls it, a test may call it again after tearDownProgram().
    void makeProgram();
    void tearDownProgram();

    // The program folder and a file in it.
    static QString programFolder();
    static QString programFile(const QString& name);

    // The link to the simulated logger on its device, with short time-outs: linkSettingsForSimulator before
    // the windows are made, shortLinkPauses after.
    static void linkSettingsForSimulator(const QString& device);
    static void shortLinkPauses();

    // The window on screen and active with text typed into box, which has the focus, as a user leaves it before
    // a click elsewhere.
    static void typeInto(QWidget& window, QLineEdit* box, const QString& text);

    // Writes a value under the Settings key, creating the key.
    static void writeSetting(const QString& name, int value);
    static void writeSetting(const QString& name, const QString& value);

    // The boxes shown so far with their style flags, and the answer the next ones get.
    QStringList messages;
    QList<int> messageFlags;
    int answer = MsgBoxStyle::IDOK;

private:
    ProgramMessageBoxContext messageContext_;
    ProgramMarlotHost marlotHost_;
    ProgramReplyHost replyHost_;
    ProgramEnergyLoggerHost energyHost_;
    std::vector<std::function<void()>> teardown_;
};
