// OK of the logger settings window against the simulated logger: the batch on the wire, and the report of the
// settings the logger kept otherwise.

#include "ModalDriver.h"
#include "SimContactFixture.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpinEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

namespace {

using testing_env::spinUntil;

// Runs against the simulated logger of SimContactFixture. runner.withSim changes the simulator's
// state from the test thread.
class SettingsUploadTest : public SimContactFixture {
protected:
    void TearDown() override
    {
        // Both hooks are reset so the next test starts without the answerer or a pinned clock.
        platform::ui::setModalAnswererForTesting({});
        platform::setClockForTesting({});
        SimContactFixture::TearDown();
    }

    // A reset logger, connected, with the history cleared.
    void connectToResetLogger()
    {
        // The status is set before connecting, so the connection reads a logger in the '0' state.
        runner.withSim([](LoggerSim& sim) { sim.logger().logStatus = '0'; });
        connectDirectly();
        ASSERT_TRUE(spinUntil(settled)) << messages.join('\n').toStdString();
        // The history is cleared once the connection has settled, so receivedFrames later holds
        // only what OK sent.
        runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
        messages.clear();
    }

    // Connected means ConnectionMode 2 with the link thread no longer running.
    static bool settled() { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }

    // The settings command, with the window's entries changed by edit before OK is pressed.
    void pressOK(const std::function<void(TFormMlSettings&)>& edit = {})
    {
        // The answerer stands in for showing the window: it applies edit, clicks OK and returns
        // the dialog's result as the modal result.
        platform::ui::setModalAnswererForTesting([edit](QDialog& dialog) {
            auto& window = static_cast<TFormMlSettings&>(dialog);
            if (edit)
                edit(window);
            window.ButtonOK->click();
            return window.result();
        });
        FormMain->MlSettings1Click();
        // Read before waiting on the link thread, so it records the flag as it is right after the
        // command returns.
        channelsCurrentAtOK = FormChannels->ChannelsCurrent;
        ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); })) << messages.join('\n').toStdString();
    }

    bool channelsCurrentAtOK = true;

    // Gathers the first element of each received frame in order, for example "kmniaO".
    QString letters()
    {
        QString sent;
        for (const auto& frame : receivedFrames())
            sent += QChar(frame.first);
        return sent;
    }
};

TEST_F(SettingsUploadTest, OKUntouchedSendsTheSettingsAsTheyAre)
{
    connectToResetLogger();
    pressOK();
    // With nothing edited, the reset logger's settings go back out as five frames and a closing
    // 'O' frame without data.
    const std::vector<std::pair<char, QByteArray>> expected{
        {'k', "08:00:00"}, {'m', "16/03/24"}, {'n', "00:10:00"}, {'i', "00:00:00"}, {'a', "000000320500"}, {'O', ""}};
    EXPECT_EQ(receivedFrames(), expected);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(Core->SettingsSent);
    EXPECT_TRUE(FormInfo->isVisible());
}

TEST_F(SettingsUploadTest, AutoSetSetsTheClockFirstAtTheMomentOfOK)
{
    connectToResetLogger();
    pressOK([](TFormMlSettings& window) {
        window.ButtonAutoSet->click();
        // The clock moves after AutoSet but before OK, so the time sent is the one at OK. 'j' and
        // 'l' lead the batch, and 'k' and 'm' carry the same time and date.
        platform::setClockForTesting([] { return platform::encodeDateTime({2025, 7, 4, 9, 15, 30, 0}); });
    });
    const auto sent = receivedFrames();
    ASSERT_EQ(letters(), "jlkmniaO");
    EXPECT_EQ(sent[0].second, "09:15:30");
    EXPECT_EQ(sent[1].second, "04/07/25");
    EXPECT_EQ(sent[2].second, "09:15:30") << "no delay, no rounding";
    EXPECT_EQ(sent[3].second, "04/07/25");
}

TEST_F(SettingsUploadTest, ASettingTheLoggerCutsIsReported)
{
    connectToResetLogger();
    QList<int> flags;
    // The mask 0xF0 keeps only the icon bits of the style, as in Win32 message box flags.
    TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int style) {
        messages << text;
        flags << style;
        return MsgBoxStyle::IDOK;
    });
    // 200 asks for more than the simulated logger holds. The logger keeps 128000 instead, and the
    // report names Memory Size.
    pressOK([](TFormMlSettings& window) { window.CSpinEditMemSize->setValue(200); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], langText(284) + "Memory Size.");
    EXPECT_EQ(flags[0] & 0xF0, MsgBoxStyle::MB_ICONWARNING);
    EXPECT_FALSE(Core->SettingsSent);
    EXPECT_EQ(MarlotModel->MemoryInUse, 128000) << "the logger's whole memory";

    // The logger keeps other values than it is sent: each one is named.
    messages.clear();
    // keptInstead makes the simulator keep other values for 'a' and 'k'. The report lists each
    // differing setting after the text of langText(284).
    runner.withSim([](LoggerSim& sim) {
        sim.logger().keptInstead['a'] = "011200201211";
        sim.logger().keptInstead['k'] = "09:00:00";
    });
    pressOK();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].mid(langText(284).size()).toStdString(),
              "Memory Mode, External Trigger Status, Log Mode, Memory Size, Start Time, Sensor Time, Marlot Buttons.");
}

TEST_F(SettingsUploadTest, ARefusedSettingStopsTheBatchWithoutAReport)
{
    connectToResetLogger();
    // The refused acknowledgement to 'm' ends the batch after "km", with one general message and
    // no per-setting report.
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::RefusingAck, 'm', 0, 1}); });
    pressOK();
    EXPECT_EQ(letters(), "km");
    EXPECT_EQ(messages, QStringList{"The Marlot could not reconfigure itself as instructed. Please check the current "
                                    "settings."});
    EXPECT_FALSE(Core->SettingsSent);
}

// A change of the event class reads back the last channel and each event channel before the status.
TEST_F(SettingsUploadTest, EventModeReadsTheChannelsBack)
{
    runner.withSim([](LoggerSim& sim) {
        // The range record and channel 3's support for it make channel 3 an event channel.
        sim.logger().setup.ranges[13] = SimSetup::rangeRecord('<', 0, 1, 0, 1, "");
        sim.logger().setup.channels[3].supportedRanges = {13};
    });
    connectToResetLogger();
    pressOK([](TFormMlSettings& window) { window.RadioLogMode->setItemIndex(1); });
    EXPECT_EQ(letters(), "kmniaO") << "Average is no event mode";

    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    // After 'a', the event mode reads back the last channel, numbered NoChannels - 1, and then
    // channel 3, before 'G' and 'O'.
    pressOK([](TFormMlSettings& window) { window.RadioLogMode->setItemIndex(2); });
    EXPECT_FALSE(channelsCurrentAtOK);
    const auto sent = receivedFrames();
    ASSERT_GE(sent.size(), 9u) << letters().toStdString();
    EXPECT_EQ(letters().left(9), "kmniaccGO");
    EXPECT_EQ(sent[5].second, QByteArray(1, char(MarlotModel->NoChannels - 1)));
    EXPECT_EQ(sent[6].second, QByteArray(1, '\x03'));
    EXPECT_TRUE(FormChannels->ChannelsCurrent) << "channel editing waited for the read-back";
}

TEST_F(SettingsUploadTest, CoefficientsAreCheckedStoredAndSentAsATable)
{
    // Special mode 2 brings the coefficient settings into the batch.
    runner.withSim([](LoggerSim& sim) { sim.logger().specialMode = 2; });
    writeSetting("KeepAsleep", 0);
    connectToResetLogger();
    ASSERT_EQ(MarlotModel->SpecialMode, 2);
    EXPECT_DOUBLE_EQ(MarlotModel->CoeffC, 450);

    pressOK([](TFormMlSettings& window) { window.EditCoeffD->setText("450"); });
    // An out-of-range D stops OK before anything is sent and leaves the model at 300.
    EXPECT_EQ(messages, QStringList{"Coefficient D must be between 100 and 400."});
    EXPECT_TRUE(letters().isEmpty()) << letters().toStdString();
    EXPECT_DOUBLE_EQ(MarlotModel->CoeffD, 300);

    messages.clear();
    pressOK([](TFormMlSettings& window) {
        window.EditCoeffD->setText("350");
        window.EditCoeffB->setText("0.006");
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The coefficients go out as nine '$' frames between 'a' and 'O'. The first begins with "A",
    // the last with "B".
    EXPECT_EQ(letters(), "kmnia$$$$$$$$$O");
    const auto sent = receivedFrames();
    EXPECT_EQ(sent[5].second.left(1), "A");
    EXPECT_EQ(sent[13].second.left(1), "B");
    EXPECT_DOUBLE_EQ(MarlotModel->CoeffD, 350);
    platform::Registry registry;
    // B is stored as the raw 8 bytes of a double. Its size is checked before memcpy copies it out.
    ASSERT_TRUE(registry.openKeyReadOnly("\\Software\\Corvane\\Kestrum\\Settings"));
    const auto stored = registry.readBinary("BrenlowCoeffB");
    ASSERT_TRUE(stored);
    double b = 0;
    ASSERT_EQ(stored->size(), qsizetype(sizeof b));
    std::memcpy(&b, stored->constData(), sizeof b);
    EXPECT_DOUBLE_EQ(b, 0.006);
}

} // namespace
