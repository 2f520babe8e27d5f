/*
 * Builds the program for each main-window test and takes it down again. SetUp empties the program
 * folder, points the program at it, and clears the settings key. It then installs a message-box
 * answerer that records each box's text and flags and returns the fixture's answer, calls
 * beforeWindows, and makes the globals. makeProgram makes each global through make, which adds a
 * deleter to teardown_, and tearDownProgram runs those deleters newest first. The remaining
 * helpers write link settings into the settings store and shorten the pauses of the link that
 * FormComms holds.
 */
#include "MainWindowFixture.h"

#include "../CoreTestSupport.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/LinkSettings.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/link/forms/TFormMemUtils.h"
#include "kestrum/link/forms/TFormPhoneEdit.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormEnergySettings.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/forms/TFormMultChanSelect.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

namespace {

// Allocates a T into the global pointer and queues a deleter that deletes it and sets the pointer
// to null. The lambda captures the global pointer variable itself, not its value, so the deleter
// frees whatever that global holds when teardown runs.
template <class T>
void make(T*& global, std::vector<std::function<void()>>& teardown)
{
    global = new T;
    teardown.push_back([&global] {
        delete global;
        global = nullptr;
    });
}

// Opens the Settings key, creating it if needed, and hands the store to write. A failed open ends
// only this helper through ASSERT_TRUE, so nothing is written and the calling test goes on.
void writeValue(const std::function<void(platform::Registry&)>& write)
{
    platform::Registry registry;
    ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
    write(registry);
}

} // namespace

// The answerer is installed before beforeWindows and makeProgram, so boxes raised while the
// windows are made are recorded and answered too.
void MainWindowFixture::SetUp()
{
    QDir(programFolder()).removeRecursively();
    core_testing::useProgramFolder();
    core_testing::clearKestrumKey();
    TMsgBox::setAnswererForTesting([this](const QString& text, const QString&, int flags) {
        messages << text;
        messageFlags << flags;
        return answer;
    });
    beforeWindows();
    makeProgram();
}

// The windows go first, while the answerer is still installed, so any box shown during their
// destruction is still answered. The settings key is cleared last.
void MainWindowFixture::TearDown()
{
    tearDownProgram();
    TMsgBox::setAnswererForTesting({});
    core_testing::clearKestrumKey();
}

void MainWindowFixture::makeProgram()
{
    make(Langs, teardown_);
    make(MsgBox, teardown_);
    // MsgBox exists by this point because Langs and MsgBox are made before every other global.
    MsgBox->setContext(&messageContext_); // the boxes see the program as the running one does
    make(Core, teardown_);
    make(MarlotModel, teardown_);
    // The model gets its hosts before EnergyLogger is made, because Attach binds the energy logger
    // to this model and to replyHost_.
    MarlotModel->SetHost(&marlotHost_);
    MarlotModel->SetReplyHost(&replyHost_);
    make(EnergyLogger, teardown_);
    EnergyLogger->Attach(*MarlotModel, replyHost_, energyHost_);
    make(FormMain, teardown_);
    make(FormAuto, teardown_);
    make(FormChannelEdit, teardown_);
    make(FormEUHelper, teardown_);
    make(FormChannels, teardown_);
    make(FormComms, teardown_);
    // FormComms takes its window host from FormMain, so FormMain has to be made before it.
    FormComms->SetWindowHost(FormMain->CommsWindow());
    FormComms->SetReplyHost(&replyHost_);
    make(FormDebug, teardown_);
    make(FormDownload, teardown_);
    make(FormExport, teardown_);
    make(FormInfo, teardown_);
    make(FormMetering, teardown_);
    make(FormPhoneEdit, teardown_);
    make(FormPhoneList, teardown_);
    make(FormMlSettings, teardown_);
    make(FormView, teardown_);
    make(FormAlarms, teardown_);
    make(FormAlarmEdit, teardown_);
    make(FormMeterGraph, teardown_);
    make(FormTxRelAndBat, teardown_);
    make(FormEnergyMeter, teardown_);
    make(FormMultSetup, teardown_);
    make(FormMultChanSelect, teardown_);
    make(FormMemUtils, teardown_);
    make(FormEnergySettings, teardown_);
    make(FormCR, teardown_);
}

// Runs the deleters newest first, so each window is destroyed before the globals made ahead of it.
// The list ends empty, so makeProgram can be called again.
void MainWindowFixture::tearDownProgram()
{
    while (!teardown_.empty()) {
        teardown_.back()();
        teardown_.pop_back();
    }
}

QString MainWindowFixture::programFolder() { return core_testing::programFolder(); }

QString MainWindowFixture::programFile(const QString& name) { return programFolder() + u'/' + name; }

void MainWindowFixture::writeSetting(const QString& name, int value)
{
    writeValue([&](platform::Registry& registry) { registry.writeInteger(name, value); });
}

void MainWindowFixture::writeSetting(const QString& name, const QString& value)
{
    writeValue([&](platform::Registry& registry) { registry.writeString(name, value); });
}

// Shows and activates the window and waits until it is the active window, asserting if that never
// happens. The focus is set before the text, so the box holds the focus when the test clicks
// elsewhere.
void MainWindowFixture::typeInto(QWidget& window, QLineEdit* box, const QString& text)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(testing_env::spinUntil([&window] { return QApplication::activeWindow() == &window; }));
    box->setFocus();
    box->setText(text);
}

// Writes port 1 with the device under ComPortDevice1, and allows two wake-up retries and two
// command retries.
void MainWindowFixture::linkSettingsForSimulator(const QString& device)
{
    writeSetting("ComPort", 1);
    writeSetting("ComPortDevice1", device);
    // The simulator answers on a thread of the test process; on a loaded machine it can go unscheduled for a
    // few hundred milliseconds, and a reply later than this counts as lost and gets its command sent again.
    writeSetting("NormalTimeout", 1000);
    writeSetting("WakeUpRetries", 2);
    writeSetting("CommandRetries", 2);
    writeSetting("NetworkRecoveryTime", 40);
}

// Writes straight into the Link settings held by FormComms, so it only works once makeProgram has
// made FormComms.
void MainWindowFixture::shortLinkPauses()
{
    FormComms->Link.Settings.CommandGap = 2;
    FormComms->Link.Settings.WakeRetryPause = 30;
    FormComms->Link.Settings.SettleDelay = 10;
}
