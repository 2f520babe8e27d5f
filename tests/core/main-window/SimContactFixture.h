#pragma once
// The main window with the simulated logger on a pseudo-terminal: the port is the simulator's device through
// the ComPortDevice1 setting, with short time-outs, and a logger met for the first time is named "Simulated".

#include "MainWindowFixture.h"
#include "PtyRunner.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/setup/forms/TFormType.h"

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

    void beforeWindows() override
    {
        linkSettingsForSimulator(runner.devicePath());
    }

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

    PtyRunner runner;
    QTimer namer;
};
