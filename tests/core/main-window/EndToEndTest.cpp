// A contact with the simulated logger on a pseudo-terminal, driven through the main window as a user does:
// the port is the simulator's device through the ComPortDevice1 setting, with short time-outs.

#include "AutomatedContactScope.h"
#include "FileSizeLimit.h"
#include "SimContactFixture.h"
#include "SyncFailure.h"
#include "TestEnvironment.h"
#include "WindowStacking.h"
#include "kestrum/core/NetworkHistory.h"
#include "kestrum/core/Startup.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/SetupFile.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "kestrum/setup/forms/TFormType.h"
#include "SimPayloads.h"
#include "SimRuns.h"
#include "kestrum/data/TDATFile1000.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "platform/ui/CellGridModel.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/link/AutoLog.h"
#include "kestrum/link/CommsLog.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/FrameCodec.h"
#include "kestrum/graphs/forms/DecimatedGraph.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "kestrum/core/forms/TFormRunText.h"
#include "platform/DayTime.h"
#include "platform/SharedLibrary.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/GrayedCheckBox.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/ModalDialog.h"
#include "platform/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/Registry.h"
#include "platform/instance/SingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QLineEdit>
#include <QLocalSocket>
#include <QWindow>
#include <QMouseEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace {

// What the program writes to standard error while the object lives, a message a line.
class StandardErrorLines {
public:
    StandardErrorLines() { previous_ = qInstallMessageHandler(&record); }
    ~StandardErrorLines()
    {
        qInstallMessageHandler(previous_);
        const std::lock_guard lock(mutex_);
        lines_.clear();
    }
    StandardErrorLines(const StandardErrorLines&) = delete;
    StandardErrorLines& operator=(const StandardErrorLines&) = delete;

    QStringList lines() const
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        const std::lock_guard lock(mutex_);
        lines_ << text;
    }

    static inline std::mutex mutex_;
    static inline QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

using testing_env::spinUntil;

class EndToEndTest : public SimContactFixture {
protected:
    void expectConnectedAndDisconnect()
    {
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
            << messages.join('\n').toStdString();
        runner.withSim([](LoggerSim& sim) {
            EXPECT_GE(sim.countFrames('O'), 1);
            EXPECT_GE(sim.countFrames('X'), 1);
        });
        EXPECT_EQ(FormMain->VisiblePanel(), FormMain->ConnectedPanel);
        EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Connected");
        EXPECT_TRUE(FormInfo->isVisible()) << "a connection shows the status window";
        EXPECT_STREQ(MarlotModel->SerialNo, expectedSerial.c_str());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

        FormMain->ButtonDisconnect->click();
        EXPECT_TRUE(spinUntil(idle));
        EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Disconnected");
        EXPECT_TRUE(FormMain->Direct1->isEnabled());
    }

    // The simulator's identification: type and model letters, its two serial parts and its sequence number.
    std::string expectedSerial = "K11852-0257";
};

TEST_F(EndToEndTest, ADirectContactConnectsShowsTheLoggerAndDisconnectsToIdle)
{
    connectDirectly();
    expectConnectedAndDisconnect();
    const platform::IniFile cache(Core->MarlotsPath + "/K11852-0257.cfg");
    EXPECT_EQ(cache.readString("General", "Name"), "Simulated") << "the configuration was read and the logger named";
    EXPECT_EQ(cache.readInteger("General", "NoChannels"), 9);
}

// A configuration read that fails part way (here the logger answers an error to every range query) writes no
// cache at the disconnect: the last good one stays as it was.
TEST_F(EndToEndTest, AConfigurationReadThatFailsLeavesTheLastGoodCache)
{
    connectDirectly();
    expectConnectedAndDisconnect();
    QFile cache(Core->MarlotsPath + "/K11852-0257.cfg");
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray good = cache.readAll();
    cache.close();

    messages.clear();
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::ErrorReply, 'v', 0, -1}); });
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }));
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil(idle));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), good);
}

// A configuration cache the program folder cannot take is told once in a contact, with the file and the
// reason, and the name the user just gave the logger stays its name for the rest of the contact.
TEST_F(EndToEndTest, ACacheThatCannotBeWrittenIsToldOnceAndTheNewNameHolds)
{
    const FileSizeLimit disk(1000); // room for the software alarms, not for the cache
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return exchangeDone(); })) << messages.join('\n').toStdString();
    const QString told = "The Marlot file \"" + Core->MarlotsPath + "/K11852-0257.cfg\" could not be written. "
                         + qt_error_string(EFBIG);
    EXPECT_EQ(messages, QStringList{told});
    EXPECT_EQ(MarlotModel->Name, "Simulated");
    EXPECT_EQ(FormInfo->Model->text(), "Simulated");

    Core->Confirmations = false;
    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil(idle));
    EXPECT_EQ(messages, QStringList{told});
}

// Disconnect saves the configuration cache before it asks, and the end of the contact the software alarms.
TEST_F(EndToEndTest, DisconnectSavesTheCacheAndTheSoftwareAlarms)
{
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    const QString cacheFile = Core->MarlotsPath + "/K11852-0257.cfg";
    ASSERT_TRUE(QFile::remove(cacheFile));
    Core->Confirmations = true;
    answer = MsgBoxStyle::IDNO;
    FormMain->ButtonDisconnect->click();
    EXPECT_TRUE(QFile::exists(cacheFile));
    EXPECT_EQ(Core->ConnectionMode, 2);

    EXPECT_FALSE(MarlotModel->AlarmsAvailable) << "the simulated logger has no hardware alarms";
    MarlotModel->AlarmType = 2;
    answer = MsgBoxStyle::IDYES;
    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil(idle));
    QFile alarms(Core->SetupPath + "/K11852-0257.das");
    ASSERT_TRUE(alarms.open(QIODevice::ReadOnly));
    EXPECT_EQ(alarms.size(), 4 + 36 * 8);
    EXPECT_EQ(alarms.read(1), "\x02");
}

// A setup saved from the connected logger and opened again reaches it as clock, status, the records in file
// order, status and the memory request of task 9; one made for another kind of logger sends no record.
TEST_F(EndToEndTest, ASavedSetupOpenedWhileConnectedReachesTheLoggerInFileOrder)
{
    connectDirectly();
    const auto settled = [] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); };
    ASSERT_TRUE(spinUntil(settled)) << messages.join('\n').toStdString();
    ASSERT_EQ(MarlotModel->Name, "Simulated");
    ASSERT_TRUE(QFile::exists(Core->MarlotsPath + "/K11852-0257.cfg"));
    Core->SetupDir = Core->SetupPath;

    {
        platform::IniFile other(Core->MarlotsPath + "/A0.cfg");
        other.writeString("General", "Name", "Other");
        other.writeInteger("General", "NoChannels", 1);
        ASSERT_TRUE(other.updateFile());
        QFile setup(Core->SetupDir + "/other.dss");
        ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
        setup.write(QByteArray("Other\0\x04" "c\x00", 9));
    }
    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    Core->SetupFileName = "other.dss";
    Core->OpenSetupFile();
    EXPECT_EQ(messages, QStringList{"This Marlot setup file was made for a different model of Marlot."});
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
    QString letters;
    for (const auto& [letter, data] : receivedFrames())
        letters += QChar(letter);
    EXPECT_EQ(letters, "jlOX") << "the clock and status only";

    messages.clear();
    Core->SetupFileName = "simulated.dss";
    ASSERT_TRUE(Core->SaveSetupFile());
    QFile saved(Core->SetupDir + "/simulated.dss");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray file = saved.readAll();
    const auto records = setupfile::readRecords(file.mid(setupfile::recordsOffset(file)));
    ASSERT_TRUE(records);
    ASSERT_GT(records->size(), 5u);

    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    Core->OpenSetupFile();
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning() && FormComms->TaskWord == 0; }))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus - simulated.dss");

    std::vector<std::pair<char, QByteArray>> expected{{'j', {}}, {'l', {}}, {'O', {}}, {'X', {}}};
    for (const setupfile::Record& record : *records)
        expected.emplace_back(record.letter, record.data);
    expected.insert(expected.end(), {{'O', {}}, {'X', {}}, {'G', {}}});
    const auto frames = receivedFrames();
    ASSERT_GE(frames.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].first, expected[i].first);
        if (i >= 4 && i < 4 + records->size())
            EXPECT_EQ(frames[i].second.toHex(' '), expected[i].second.toHex(' '));
    }
    EXPECT_EQ(frames.back().first, 'G') << "task 10 ends with its own memory request";
    EXPECT_EQ(MarlotModel->SetupModified, 0);
}

TEST_F(EndToEndTest, ANetworkedLoggerIsReachedByItsNumber)
{
    runner.withSim([](LoggerSim& sim) { sim.setNetwork({3, 17}); });
    expectedSerial = "K11852-0017"; // each logger of a network has its own, its address in the last digits
    connectDirectly("17");
    EXPECT_EQ(MarlotModel->Network, 1);
    EXPECT_EQ(MarlotModel->NetworkAddress, 17u);
    expectConnectedAndDisconnect();
    runner.withSim([](LoggerSim& sim) { EXPECT_GE(sim.countFrames('z'), 1); });
}

TEST_F(EndToEndTest, ASilentLoggerEndsInTheWakeFailureAndIdle)
{
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::Silence, '@', 0, -1}); });
    answer = MsgBoxStyle::IDNO;
    connectDirectly();
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty() && idle(); }));
    EXPECT_EQ(messages, QStringList{"The Marlot could not be woken. There may be a problem with the connections or "
                                    "the settings. Would you like to see the troubleshooting guide on this topic?"});
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Disconnected");
}

// The decoders reach the program through its reply host: the status reply enables the logger settings again,
// and a refused setting cancels the settings-change report while the link reports the refusal.
TEST_F(EndToEndTest, RepliesReachTheWindowsAndTheCoreAroundTheModel)
{
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    FormMain->SpButtonConfig->setEnabled(false);
    FormMain->MlSettings1->setEnabled(false);
    MarlotModel->RequestStatus();
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
    EXPECT_TRUE(FormMain->SpButtonConfig->isEnabled());
    EXPECT_TRUE(FormMain->MlSettings1->isEnabled());

    Core->SettingsSent = true;
    const uint8_t rangeTheChannelLacks[] = {2, 9};
    MarlotModel->QueueCommand('s', 2, rangeTheChannelLacks, true);
    ASSERT_TRUE(spinUntil([this] { return !messages.isEmpty() && !FormComms->Link.ThreadRunning(); }));
    EXPECT_EQ(messages, QStringList{"The Marlot could not reconfigure itself as instructed. Please check the current "
                                    "settings."});
    EXPECT_FALSE(Core->SettingsSent);
    EXPECT_EQ(Core->ConnectionMode, 2) << "a refusal keeps the connection";
}

// The status window shows what the logger reports; Refresh reads it again and the main window follows.
TEST_F(EndToEndTest, TheStatusWindowShowsTheLoggerAndRefreshFollowsItIntoLogging)
{
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    ASSERT_TRUE(FormInfo->isVisible());
    EXPECT_EQ(FormInfo->LogStatus->text(), "Not Logging");
    EXPECT_EQ(FormInfo->BatVolts->text(), "6.2V");
    EXPECT_EQ(FormInfo->ExtSupp->text(), "12.5V");
    EXPECT_EQ(FormInfo->SerialNo->text(), "K11852-0257");
    EXPECT_EQ(FormInfo->Version->text(), "2.0") << "firmware 0x21 counts as a whole 2";
    EXPECT_EQ(FormInfo->MemSize->text(), "32000");
    EXPECT_EQ(FormInfo->MemUsed->text(), "400");
    EXPECT_EQ(FormInfo->MemFree->text(), "31600");
    EXPECT_EQ(FormInfo->MemMax->text(), "128000") << "the memory size found by asking for too much";
    EXPECT_EQ(FormMain->BitBtnLog->text(), "Start");
    EXPECT_TRUE(FormMain->BitBtnClear->isEnabled());

    runner.withSim([](LoggerSim& sim) { sim.logger().logStatus = '3'; });
    FormInfo->ButtonRefresh->click();
    ASSERT_TRUE(spinUntil([] { return MarlotModel->LogStatus == '3' && !FormComms->Link.ThreadRunning(); }));
    EXPECT_EQ(FormInfo->LogStatus->text(), "Logging");
    EXPECT_EQ(FormInfo->LogStatus->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(FormMain->BitBtnLog->text(), "Stop");
    EXPECT_FALSE(FormMain->BitBtnClear->isEnabled());
    EXPECT_FALSE(FormMain->ClearMemory1->isEnabled());
}

TEST_F(EndToEndTest, TransmitterStatusListsTheLoggersTransmitters)
{
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    FormMain->TransmitterStatus1Click();
    ASSERT_TRUE(spinUntil([] { return FormTxRelAndBat->isVisible() && !FormComms->Link.ThreadRunning(); }));
    const TChannelGrid* grid = FormTxRelAndBat->GridTxRelAndBat;
    ASSERT_EQ(grid->RowCount(), 3);
    const QStringList rows[] = {{"TX-4660", "3.6 V", "98 %"}, {"TX-0066", " ---- ", "100 %"}};
    for (int row = 1; row <= 2; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(grid->Cells(column, row), rows[row - 1][column]) << column << "," << row;
    }
}

// ---- Live readings ----

// The Meter command against a logger whose time channel is in use, with the readings it gives channel 0
// scripted.
TEST_F(EndToEndTest, MeterCommandRunsTheReadingsCycleUntilTheWindowCloses)
{
    runner.withSim([](LoggerSim& sim) {
        sim.logger().useAllChannels();
        sim.logger().meterScript[0] = {2000, TMeter::CodeHigh};
    });
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    FormMain->MeterOpen = 0;
    FormMain->MeterTimer->setInterval(50);
    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });

    FormMain->Meter1Click();
    FormMain->Meter1Click();
    ASSERT_TRUE(spinUntil([] { return FormMetering->isVisible(); })) << "the first reply shows the window";
    EXPECT_EQ(FormMetering->Meter(0)->DisplayedValue(), "30.0");
    const uint16_t timeWord = MarlotModel->Channels[8].MeterValue; // the simulator's 2800 + its second
    EXPECT_TRUE(timeWord >= 2800 && timeWord < 2860) << "the time channel's word is read too: " << timeWord;
    runner.withSim([](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('H'), 1) << "one request, however often"; });

    ASSERT_TRUE(spinUntil([this] { return runner.withSim([](LoggerSim& sim) { return sim.countFrames('H') >= 3; }); }))
        << "the meter timer asks again after each reply";
    ASSERT_TRUE(spinUntil([] { return FormMetering->Meter(0)->DisplayedValue() == "High"; }));

    FormMetering->close();
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning() && !FormMain->MeterTimer->isEnabled(); }));
    const int asked = runner.withSim([](LoggerSim& sim) { return sim.countFrames('H'); });
    spinUntil([] { return false; }, 300);
    runner.withSim([asked](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('H'), asked) << "closing ended the cycle"; });
}

// The Meter command with the online graph chosen: each reply adds a reading to the graph's lines until the graph
// closes.
TEST_F(EndToEndTest, MeterCommandWithTheOnlineGraphDrawsEachReadingUntilTheGraphCloses)
{
    runner.withSim([](LoggerSim& sim) {
        sim.logger().useAllChannels();
        sim.logger().meterScript[0] = {2000};
    });
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    FormMain->MeterOpen = 1;
    FormMain->MeterTimer->setInterval(50);

    FormMain->Meter1Click();
    ASSERT_TRUE(spinUntil([] { return FormMeterGraph->isVisible() && FormMeterGraph->Graph.ShownReadings() >= 3; }))
        << "each reply adds a reading";
    EXPECT_FALSE(FormMetering->isVisible()) << "the meter window was not chosen";
    const MeterGraphSeries* line = FormMeterGraph->Graph.MainSeries(0);
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->Values.back(), 30.0f);
    ASSERT_NE(FormMeterGraph->MainSeries.at(0), nullptr);
    EXPECT_EQ(FormMeterGraph->MainSeries.at(0)->data().size(), line->size()) << "the drawn line has every reading";

    answer = MsgBoxStyle::IDNO; // the readings are not saved
    FormMeterGraph->close();
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning() && !FormMain->MeterTimer->isEnabled(); }));
    const int asked = runner.withSim([](LoggerSim& sim) { return sim.countFrames('H'); });
    spinUntil([] { return false; }, 300);
    runner.withSim([asked](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('H'), asked) << "closing ended the cycle"; });
}

TEST_F(EndToEndTest, ResetPulseCountSendsTheChannelOfTheTileLastRightClicked)
{
    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
        << messages.join('\n').toStdString();
    QMouseEvent rightClick(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::RightButton, Qt::NoButton,
                           Qt::NoModifier);
    QApplication::sendEvent(FormMetering->Meter(3), &rightClick);
    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });

    FormMetering->ResetPulseCount1Click();
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
    runner.withSim([](LoggerSim& sim) {
        ASSERT_EQ(sim.countFrames('S'), 1);
        const auto sent = std::find_if(sim.history().begin(), sim.history().end(),
                                       [](const LoggerSim::Event& event) { return event.letter == 'S'; });
        EXPECT_EQ(FrameCodec::buildFrame('S', sent->data), QByteArray::fromHex("2A2A04530354AE"));
    });
}

// ---- Downloads ----

class DownloadTest : public EndToEndTest {
protected:
    void SetUp() override
    {
        EndToEndTest::SetUp();
        if (FormExport)
            FormExport->AutoExport = false;
        FormDownload->DataFilePath = programFolder();
        platform::ui::setDialogAnswererForTesting([this](const platform::ui::DialogRequest&) {
            return platform::ui::DialogAnswer{true, datFile, {}, 0};
        });
    }

    void TearDown() override
    {
        platform::ui::setDialogAnswererForTesting({});
        EndToEndTest::TearDown();
    }

    void connectTo(int runs, int readingSets = 30)
    {
        runner.withSim([=](LoggerSim& sim) { SimRuns::setRuns(sim.logger(), runs, readingSets); });
        connectDirectly();
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && !FormComms->Link.ThreadRunning(); }))
            << messages.join('\n').toStdString();
        runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    }

    void waitForTheEnd()
    {
        ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning() && !FormDownload->FileOpen; }, 60000));
    }

    // The DAT file the logger's data make: its identification with the runs counted, a record per channel in
    // use (channel, range and the range's record), then the chosen runs' miniheaders and readings.
    QByteArray expectedFile(std::vector<int> runs, const QByteArrayList& texts = {})
    {
        return runner.withSim([&](LoggerSim& sim) {
            SimLogger logger = sim.logger();
            QByteArray file = SimPayloads::identification(logger);
            file[19] = char(runs.size() == logger.runs.size() ? logger.runs.size() : 1);
            QByteArray runData;
            for (size_t i = 0; i < runs.size(); ++i) {
                SimRun run = logger.runs[size_t(runs[i] - 1)];
                if (i < size_t(texts.size()))
                    run.text = texts[qsizetype(i)];
                runData += SimPayloads::miniheader(run) + run.readings;
            }
            if (runs.size() != logger.runs.size()) {
                file[11] = char(runData.size() >> 16);
                file[12] = char(runData.size() >> 8);
                file[13] = char(runData.size());
            }
            for (size_t channel = 0; channel < logger.channelRanges.size(); ++channel) {
                const uint8_t range = logger.channelRanges[channel];
                if (range != 0)
                    file += QByteArray(1, char(channel)) + char(range) + logger.setup.ranges.at(range);
            }
            return file + runData;
        });
    }

    QByteArray written() const
    {
        QFile file(datFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString datFile = programFile("runs.dat");
};

TEST_F(DownloadTest, AllRunsFromTheListWithAnEditedText)
{
    connectTo(3);
    Core->StartDownload(false);
    EXPECT_FALSE(FormMain->BitBtnClear->isEnabled()) << "the run list disables Clear until the status window's update";
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
    runner.withSim([](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('x'), 3); });
    ASSERT_EQ(FormDownload->StringGrid1->rowCount(), 4);
    EXPECT_EQ(FormDownload->StringGrid1->item(2, 1)->text(), "Run 2");

    FormDownload->StringGrid1->item(2, 1)->setText("Edited");
    FormDownload->ButtonDownload->click();
    waitForTheEnd();
    EXPECT_TRUE(FormDownload->Completed);
    EXPECT_EQ(messages, QStringList{"Downloading completed."});
    EXPECT_EQ(written(), expectedFile({1, 2, 3}, {"Run 1", "Edited", "Run 3"}));
    EXPECT_TRUE(FormMain->BitBtnClear->isEnabled());

    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(datFile, false));
}

TEST_F(DownloadTest, OneRunChosenFromTheList)
{
    connectTo(3);
    Core->StartDownload(false);
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
    FormDownload->EditRun->setText("2");
    FormDownload->RadioRunNo->setChecked(true);
    FormDownload->ButtonDownload->click();
    waitForTheEnd();
    EXPECT_EQ(written(), expectedFile({2}));
}

// The run box takes what its arrows take: digits, from 1 to the runs the logger has. A number outside them is
// not asked for: a message names the runs there are, and the entry stays for correction.
TEST_F(DownloadTest, TheRunBoxTakesOnlyARunTheLoggerHas)
{
    connectTo(2);
    Core->StartDownload(false);
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
    FormDownload->RadioRunNo->setChecked(true);
    const struct {
        const char* typed;
        const char* kept;
    } entries[] = {{"ab", ""}, {"99", "9"}, {"0", "0"}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.typed);
        FormDownload->EditRun->clear();
        QTest::keyClicks(FormDownload->EditRun, entry.typed);
        EXPECT_EQ(FormDownload->EditRun->text(), entry.kept);
        messages.clear();
        FormDownload->ButtonDownload->click();
        EXPECT_FALSE(FormDownload->FileOpen);
        EXPECT_EQ(messages, QStringList{"The Marlot holds runs 1 to 2: enter one of them in Run No."});
        EXPECT_EQ(FormDownload->EditRun->text(), entry.kept);
    }
    messages.clear();
    FormDownload->EditRun->clear();
    QTest::keyClicks(FormDownload->EditRun, "2");
    EXPECT_EQ(FormDownload->UpDownRun->value(), 2);
    FormDownload->ButtonDownload->click();
    waitForTheEnd();
    EXPECT_EQ(written(), expectedFile({2}));
    EXPECT_EQ(messages, QStringList{"Downloading completed."});
    runner.withSim([](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('x'), 3); }); // two for the list, one for run 2
}

TEST_F(DownloadTest, MeteringWaitsWhileTheDownloadWindowIsOpenWhenSoSet)
{
    connectTo(3);
    FormMetering->PauseMetering = true;
    Core->StartDownload(false);
    EXPECT_TRUE(FormMetering->MeteringPaused);
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
    FormDownload->close();
    EXPECT_FALSE(FormMetering->MeteringPaused);
}

// A download that never starts (the save dialog cancelled, or a file that cannot be made) leaves metering
// running, though the meter window is set to pause during downloads.
TEST_F(DownloadTest, MeteringGoesOnAfterADownloadThatNeverStarted)
{
    connectTo(1);
    FormMetering->PauseMetering = true;
    FormMain->MeterOpen = 0;
    FormMain->MeterTimer->setInterval(50);
    FormMain->Meter1Click();
    ASSERT_TRUE(spinUntil([] { return FormMetering->isVisible(); }));
    const auto readingsRequests = [this] { return runner.withSim([](LoggerSim& sim) { return sim.countFrames('H'); }); };

    const struct {
        const char* way;
        platform::ui::DialogAnswer answer;
    } ways[] = {
        {"the save dialog cancelled", {false, datFile, {}, 0}},
        {"a file that cannot be made", {true, programFile("gone/runs.dat"), {}, 0}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        platform::ui::setDialogAnswererForTesting([&way](const platform::ui::DialogRequest&) { return way.answer; });
        Core->StartDownload(false);
        EXPECT_FALSE(FormDownload->isVisible());
        const int asked = readingsRequests();
        EXPECT_TRUE(spinUntil([&] { return readingsRequests() >= asked + 2; })) << "the meter timer still asks";
    }

    FormMetering->close();
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning() && !FormMain->MeterTimer->isEnabled(); }));
}

TEST_F(DownloadTest, AOneRunLoggerDownloadsWithoutTheListAndMerged)
{
    FormDownload->MergeAllRuns = true;
    connectTo(1);
    Core->StartDownload(false);
    waitForTheEnd();
    EXPECT_FALSE(FormDownload->PanelChooseRun->isVisible());
    runner.withSim([](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('x'), 1); });
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(datFile, false)) << "a joined file still loads";
}

// Merge All Runs on a disk with room for the download only: the longer edited text and the joined file do not
// fit. The user is told why instead of "Downloading completed.", and the file stays whole as downloaded.
TEST_F(DownloadTest, RunsThatCannotBeJoinedOrTextsThatCannotBeWrittenAreToldAndTheFileStaysWhole)
{
    FormDownload->MergeAllRuns = true;
    connectTo(3, 2000);
    const QByteArray expected = expectedFile({1, 2, 3});
    Core->StartDownload(false);
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
    FormDownload->StringGrid1->item(2, 1)->setText("Fridge A, the longer text");
    {
        const FileSizeLimit disk(rlim_t(expected.size()));
        FormDownload->ButtonDownload->click();
        waitForTheEnd();
    }
    EXPECT_FALSE(FormDownload->Completed);
    EXPECT_EQ(written(), expected);
    const QString reason = qt_error_string(EFBIG);
    EXPECT_EQ(messages, QStringList{"The run texts could not be written to \"" + datFile + "\". " + reason
                                    + "\nThe runs of \"" + datFile + "\" could not be joined. " + reason
                                    + "\nThe downloaded file holds the runs as the logger sent them."});
}

// Each run's header ends at its last reading set: its start and one log interval for every set after the first.
TEST_F(DownloadTest, EachRunsHeaderEndsAtItsLastReading)
{
    connectTo(3);
    Core->StartDownload(false);
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
    FormDownload->ButtonDownload->click();
    waitForTheEnd();
    TDATFile1000 dat;
    ASSERT_TRUE(dat.Open(datFile, false));
    ASSERT_EQ(dat.Runs.size(), 3u);
    for (const DATRunStruct& run : dat.Runs) {
        const auto* end = reinterpret_cast<const uint8_t*>(run.FileImage->constData() + run.MiniheaderPosition + 20);
        const platform::DayTime headerEnd = platform::encodeDateTime({2000 + end[5], end[4], end[3], end[2], end[1], end[0], 0});
        EXPECT_EQ(run.ReadingsPerChannel, 30);
        EXPECT_NEAR(headerEnd, run.Start + run.LogInterval * (run.ReadingsPerChannel - 1), 1e-7);
    }
}

// A logger of special code 2 or 3 gives its downloads the summary's Special page, reached as a user does:
// File > View Graph on the downloaded file, then Summary.
class SpecialCodeDownloadTest : public DownloadTest {
protected:
    TFormDATView* summaryOfADownloadedRun(uint8_t specialCode)
    {
        runner.withSim([specialCode](LoggerSim& sim) { sim.logger().specialMode = specialCode; });
        connectTo(1);
        Core->StartDownload(false);
        waitForTheEnd();
        EXPECT_TRUE(FormDownload->Completed);
        FormMain->ViewGraph1Click();
        const auto graphs = FormMain->findChildren<TFormGraphView*>();
        if (graphs.isEmpty() || !graphs.back()->isVisible())
            return nullptr;
        graphs.back()->SpeedButtonDATSummary->click();
        return graphs.back()->SummaryWindow;
    }

    static bool specialPageShown(TFormDATView& summary, const QString& caption)
    {
        const int special = summary.PageControl1->indexOf(summary.TabSheetSpecial);
        return summary.PageControl1->isTabVisible(special) && summary.PageControl1->tabText(special) == caption;
    }
};

TEST_F(SpecialCodeDownloadTest, CodeTwoShowsTheLoggersCoefficients)
{
    TFormDATView* summary = summaryOfADownloadedRun(2);
    ASSERT_NE(summary, nullptr) << messages.join('\n').toStdString();
    EXPECT_TRUE(specialPageShown(*summary, "Brenlow"));
    const QStringList values = {"Value", "-50", "0.005", "450", "300"};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(summary->SpecialCells->cell(1, row), values[row]) << row;
}

TEST_F(SpecialCodeDownloadTest, CodeThreeCalculatesTheMeanKineticTemperatureOfEveryInput)
{
    TFormDATView* summary = summaryOfADownloadedRun(3);
    ASSERT_NE(summary, nullptr) << messages.join('\n').toStdString();
    EXPECT_TRUE(specialPageShown(*summary, "Pharmaceutical"));
    auto* cells = summary->SpecialCells;
    EXPECT_EQ(cells->cell(0, 1), "Heat Of Activation, dH");
    cells->setCell(1, 1, "83144");
    cells->setCell(1, 2, "8.3144");
    cells->setCell(1, 3, "10");
    summary->ButtonCalcTkClick();
    ASSERT_EQ(cells->rowCount(), 4 + 8) << "a row for each of the eight inputs";
    for (int input = 0; input < 8; ++input) {
        EXPECT_EQ(cells->cell(0, 4 + input), "Tk - Chan " + QString::number(input + 1));
        EXPECT_NE(cells->cell(1, 4 + input), "N/A");
    }
}

TEST_F(DownloadTest, CancelDeletesTheFileAndAFailedPassKeepsAnEarlierOne)
{
    connectTo(1);
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::Silence, 't', 0, -1}); });
    {
        QFile earlier(datFile);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    Core->StartDownload(false);
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
    EXPECT_FALSE(FormDownload->Completed);
    EXPECT_EQ(written(), "earlier") << "a failed pass never replaces a good file";

    messages.clear();
    QFile::remove(datFile);
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        runner.withSim([](LoggerSim& sim) {
            sim.faults().clear();
            sim.faults().add({SimFault::Silence, 't', 1, -1}); // the first block, then nothing
        });
        Core->StartDownload(false);
        ASSERT_TRUE(spinUntil([] { return FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength); }));
        if (escape)
            QTest::keyClick(FormDownload, Qt::Key_Escape);
        else
            FormDownload->ButtonCancel->click();
        EXPECT_FALSE(FormDownload->isVisible()) << "closed at once, not by the stalled pass's failure";
        waitForTheEnd();
        EXPECT_FALSE(QFile::exists(datFile));
    }
}

// A logger that goes dead part way through a download: the window closes, the message names the device and
// says that the logger stopped answering, and no half-written file is left.
TEST_F(DownloadTest, ALoggerLostPartWayClosesTheWindowAndLeavesNoFile)
{
    connectTo(1);
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::HangUp, 't', 1, 1}); });
    Core->StartDownload(false);
    ASSERT_TRUE(spinUntil(idle));
    EXPECT_FALSE(FormDownload->isVisible());
    EXPECT_FALSE(FormDownload->Completed);
    EXPECT_FALSE(QFile::exists(datFile));
    EXPECT_EQ(messages, QStringList{"The Marlot on " + runner.devicePath() + " stopped answering, or the line to it failed."});
}

// By hand, a disk that takes all but the last byte fails the download: the message names the file and the
// reason, the earlier file of that name stays, and nothing says the download completed.
TEST_F(DownloadTest, ADiskThatRefusesAByteFailsTheDownloadAndKeepsTheEarlierFile)
{
    connectTo(1, 2000);
    const QByteArray expected = expectedFile({1});
    {
        QFile earlier(datFile);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    {
        const FileSizeLimit disk(rlim_t(expected.size() - 1));
        Core->StartDownload(false);
        waitForTheEnd();
    }
    EXPECT_FALSE(FormDownload->Completed);
    EXPECT_EQ(written(), "earlier");
    EXPECT_EQ(messages, QStringList{"The downloaded data could not be written to \"" + datFile + "\". File too large"});
}

// A file that cannot be made (its folder is gone): the message says why, and as nothing is asked of the logger
// no download window is left, and Clear is usable, whether the file was made at once or from the run list.
TEST_F(DownloadTest, AFileThatCannotBeMadeLeavesNoWindow)
{
    datFile = programFile("gone/runs.dat");
    for (const int runs : {1, 3}) {
        SCOPED_TRACE(runs);
        connectTo(runs);
        ASSERT_TRUE(FormMain->BitBtnClear->isEnabled());
        Core->StartDownload(false);
        if (runs > 1) {
            ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
            runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
            FormDownload->ButtonDownload->click();
        }
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].startsWith("Cannot create file \"" + datFile + "\". ")) << messages[0].toStdString();
        EXPECT_FALSE(FormDownload->isVisible());
        EXPECT_FALSE(FormDownload->FileOpen);
        EXPECT_TRUE(FormMain->BitBtnClear->isEnabled());
        EXPECT_TRUE(FormMain->ClearMemory1->isEnabled());
        EXPECT_FALSE(FormComms->Link.ThreadRunning());
        runner.withSim([](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('X'), 0); });

        FormMain->ButtonDisconnect->click();
        ASSERT_TRUE(spinUntil(idle));
        messages.clear();
    }
}

// "Save Marlot Data As" opens in the data folder, with the name built for the download or with none.
TEST_F(DownloadTest, TheSaveDialogOpensInTheDataFolder)
{
    connectTo(1);
    std::vector<platform::ui::DialogRequest> requests;
    platform::ui::setDialogAnswererForTesting([&requests](const platform::ui::DialogRequest& request) {
        requests.push_back(request);
        return platform::ui::DialogAnswer{}; // cancelled
    });
    Core->StartDownload(false);
    FormDownload->SuggestDownloadFilename = true;
    Core->StartDownload(false);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Save Marlot Data As");
    EXPECT_EQ(requests[0].folder, programFolder());
    EXPECT_EQ(requests[0].fileName, "");
    EXPECT_EQ(requests[1].folder, programFolder());
    EXPECT_EQ(requests[1].fileName, QDir(programFolder()).filePath("auto-001.dat"));
}

// A logger whose data end before its identification says they do (its memory changed under the transfer): the
// download is told as ended short, never as a disk that failed; what arrived is kept unless it would replace an
// earlier file of that name, which then stays as it was.
TEST_F(DownloadTest, ATransferThatEndsShortIsToldAsSuchAndKeepsWhatArrived)
{
    for (const bool earlierFile : {true, false}) {
        SCOPED_TRACE(earlierFile ? "earlier file" : "no earlier file");
        connectTo(1, 2000);
        const QByteArray whole = expectedFile({1});
        QFile::remove(datFile);
        if (earlierFile) {
            QFile earlier(datFile);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        Core->StartDownload(false);
        ASSERT_TRUE(spinUntil([] { return FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength); }));
        runner.withSim([](LoggerSim& sim) { sim.logger().transferStream.truncate(2 * SimPayloads::BlockSize); });
        waitForTheEnd();
        EXPECT_FALSE(FormDownload->Completed);
        if (earlierFile) {
            EXPECT_EQ(written(), "earlier");
        } else {
            EXPECT_GT(written().size(), 2 * SimPayloads::BlockSize) << "the blocks that arrived";
            EXPECT_LT(written().size(), whole.size());
            EXPECT_TRUE(whole.startsWith(written())) << "as the logger sent it";
        }
        ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
        EXPECT_TRUE(messages[0].startsWith("The download ended short: the Marlot's memory changed during the download, "
                                           "and it sent "))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].endsWith(earlierFile ? "\"" + datFile + "\" is as it was before."
                                                     : "What arrived is in \"" + datFile + "\"."))
            << messages[0].toStdString();

        FormMain->ButtonDisconnect->click();
        ASSERT_TRUE(spinUntil(idle));
        messages.clear();
    }
}

// A command between the blocks of a multi-block request reads the request's further blocks off the line first:
// it goes out once, and the blocks it passed over are asked for again, so the file is whole.
TEST_F(DownloadTest, ACommandBetweenTheBlocksOfARequestGoesOutOnce)
{
    connectTo(1, 2000);
    int refreshes = 0;
    QTimer between;
    QObject::connect(&between, &QTimer::timeout, [&refreshes] {
        // The window has just taken the first or second block of a request of four: two or three more follow.
        const int taken = FormDownload->BlockNumber - 1;
        if (refreshes < 3 && FormDownload->FileOpen && MarlotModel->MultiBlockState == 2 && (taken % 4 == 1 || taken % 4 == 2)
            && FormDownload->BytesReceived + 2000 < FormDownload->TotalBytes) {
            ++refreshes;
            FormMain->Refresh1Click();
        }
    });
    between.start(1);
    Core->StartDownload(false);
    waitForTheEnd();
    between.stop();
    EXPECT_EQ(refreshes, 3);
    EXPECT_EQ(written(), expectedFile({1}));
    EXPECT_EQ(received('O').size(), 3);
    EXPECT_EQ(received('X').size(), 4) << "the download's own and one for each refresh";
}

// A second copy's request, or the user's Download, while a download is being prepared or runs: that download
// goes on to its end, whole, in the file it was writing, and is never started again. The request is dropped
// with an Autolog line that says why; the user is shown the download under way.
TEST_F(DownloadTest, ADownloadUnderWayIsNeverTakenOverByARequestOrAnotherDownload)
{
    enum class UnderWay { SaveDialog, RunList, UsersTransfer, AutomaticTransfer };
    enum class Arrival { Request, UsersDownload };
    const struct {
        const char* name;
        UnderWay underWay;
        Arrival arrival;
    } cases[] = {
        {"request, Save Marlot Data As open", UnderWay::SaveDialog, Arrival::Request},
        {"request, run list open", UnderWay::RunList, Arrival::Request},
        {"request, user's download running", UnderWay::UsersTransfer, Arrival::Request},
        {"request, automatic download running", UnderWay::AutomaticTransfer, Arrival::Request},
        {"user's Download, automatic download running", UnderWay::AutomaticTransfer, Arrival::UsersDownload},
    };
    FormAuto->CreateAutoLog = true;
    const QString automaticFile = programFile("auto-001.dat");
    const auto requestsDropped = [] {
        QFile log(AutoLog::Path());
        return log.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(log.readAll())
                         .count(" External automation request detected. The contact was not made: a download is under way.\r\n")
                   : 0;
    };
    const QString shown = "A download is under way. Another can start once it has ended.";
    const auto transferRunning = [] {
        return FormDownload->FileOpen && FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connectTo(2, 2000);
        for (const QString& file : {datFile, automaticFile, AutoLog::Path()})
            QFile::remove(file);
        // A second copy restores the program before it asks: the window the user works in keeps the keyboard.
        QList<QWindow*> activated;
        const QObject listening;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &listening,
                         [&](QWindow* window) { activated << window; });
        const auto arrive = [&c, &activated] {
            if (c.arrival == Arrival::UsersDownload) {
                FormMain->Download1Click();
                return;
            }
            QWidget* workedIn = QApplication::activeWindow();
            activated.clear();
            FormMain->Dispatch(WM_RESTORE_APP);
            FormMain->Dispatch(WM_EXTERNAL_AUTOMATION);
            if (c.underWay != UnderWay::UsersTransfer)
                return;
            EXPECT_EQ(workedIn, FormDownload);
            EXPECT_TRUE(spinUntil([&] {
                return activated.contains(FormMain->windowHandle()) && !activated.isEmpty()
                       && activated.last() == FormDownload->windowHandle();
            })) << "the main window came over the download's progress";
        };
        int dialogs = 0;
        platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest&) {
            ++dialogs;
            if (c.underWay == UnderWay::SaveDialog)
                arrive();
            return platform::ui::DialogAnswer{true, datFile, {}, 0};
        });
        if (c.underWay == UnderWay::AutomaticTransfer) {
            FormMain->Dispatch(WM_EXTERNAL_AUTOMATION);
            ASSERT_TRUE(spinUntil(transferRunning));
            arrive();
        } else {
            FormMain->Download1Click();
            ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
            if (c.underWay == UnderWay::RunList)
                arrive();
            FormDownload->ButtonDownload->click();
            if (c.underWay == UnderWay::UsersTransfer) {
                ASSERT_TRUE(spinUntil(transferRunning));
                arrive();
            }
        }
        waitForTheEnd();

        const bool automatic = c.underWay == UnderWay::AutomaticTransfer;
        QFile named(automatic ? automaticFile : datFile);
        ASSERT_TRUE(named.open(QIODevice::ReadOnly));
        EXPECT_EQ(named.readAll(), expectedFile({1, 2})) << "whole, in the file it was writing";
        EXPECT_FALSE(QFile::exists(automatic ? datFile : automaticFile));
        EXPECT_EQ(received('X').size(), 1);
        EXPECT_EQ(received('x').count(QByteArray(2, '\0')), 1) << "the transfer never started again";
        EXPECT_EQ(requestsDropped(), c.arrival == Arrival::Request ? 1 : 0);
        EXPECT_EQ(dialogs, automatic ? 0 : 1);
        QStringList told;
        if (!automatic)
            told << "Downloading completed.";
        if (c.arrival == Arrival::UsersDownload)
            told << shown;
        EXPECT_EQ(messages, told);

        FormMain->ButtonDisconnect->click();
        ASSERT_TRUE(spinUntil(idle));
        messages.clear();
        platform::ui::setDialogAnswererForTesting({});
    }
}

// ---- Automated contacts ----

// Contacts made through the main window's Automated choice and Direct.
class AutomatedContactTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        automated.emplace();
        runner.withSim([](LoggerSim& sim) { sim.logger().reportsChecksums = true; });
    }

    void TearDown() override
    {
        automated.reset();
        DownloadTest::TearDown();
    }

    void loggerHolds(int runs, char status, int readingSets = 30)
    {
        runner.withSim([=](LoggerSim& sim) {
            SimRuns::setRuns(sim.logger(), runs, readingSets);
            sim.logger().logStatus = status;
        });
    }

    void contactAutomatically()
    {
        FormMain->Automated1Click();
        FormMain->RadioDirect->setChecked(true);
        FormMain->ButtonNext2Click();
        ASSERT_TRUE(spinUntil([] { return FormAuto->ContactEnded && idle() && !FormExport->Exporting(); }, 30000))
            << "step " << FormAuto->Step << "\n" << autoLogLines().join('\n').toStdString();
    }

    static int countOf(const QStringList& lines, const QString& text)
    {
        int count = 0;
        for (const QString& line : lines)
            count += line.count(text);
        return count;
    }

    // A contact started with these parameters, as the scheduler starts the program; it ends with the main
    // window closed.
    void contactFromTheCommandLine(const QStringList& parameters)
    {
        FormUsers = new TFormUsers;
        int closed = 0;
        const QObject scope;
        QObject::connect(FormMain, &TFormMain::Closed, &scope, [&closed] { ++closed; });
        TCore::setParametersForTesting(parameters);
        Core->ProcessCommandLine();
        TCore::setParametersForTesting(std::nullopt);
        EXPECT_TRUE(spinUntil([&closed] { return closed == 1 && !FormComms->Link.ThreadRunning(); }, 30000))
            << autoLogLines().join('\n').toStdString();
        delete FormUsers;
        FormUsers = nullptr;
    }

    // The contact ended at a failed download, whose line gives the reason: the logger was not cleared and holds
    // its runs.
    void expectDownloadFailedWithRunsKept(size_t runs, const QString& reasonStart)
    {
        const QStringList lines = autoLogLines();
        ASSERT_GE(lines.size(), 5) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[2].startsWith(" Channel details downloaded. Starting download.")) << lines[2].toStdString();
        EXPECT_TRUE(lines[3].startsWith(" Downloading failed. " + reasonStart)) << lines[3].toStdString();
        EXPECT_TRUE(lines[4].isEmpty());
        runner.withSim([runs](LoggerSim& sim) {
            EXPECT_EQ(sim.logger().runs.size(), runs);
            EXPECT_EQ(sim.countFrames('F'), 0);
        });
    }

    QString notWritten() const { return "The downloaded data could not be written to \"" + programFile("auto-001.dat") + "\". "; }

    QByteArray download() const
    {
        QFile file(programFile("auto-001.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::optional<AutomatedContactScope> automated;
    const QString warning = "An error occured during Automated Contact. If you have created a log file, check its "
                            "contents for more information.";
};

TEST_F(AutomatedContactTest, ALoggingLoggerIsDownloadedClearedSetAndLogsAgain)
{
    loggerHolds(3, '3');
    const QByteArray expected = expectedFile({1, 2, 3});
    contactAutomatically();
    EXPECT_EQ(autoLogLines(), (QStringList{" Starting connection.", " Connection established.",
                                      " Channel details downloaded. Sending stop log command.",
                                      " Stop log successful. Starting download.",
                                      " Downloading completed. Sending reset command.",
                                      " Reset command successful. Updating current time & date.",
                                      " Time & date update successful. Starting the Marlot logging.",
                                      " Logging started successfully. Closing connection.",
                                      " Connection closed. All done.", ""}));
    EXPECT_EQ(download(), expected);
    runner.withSim([](LoggerSim& sim) {
        EXPECT_TRUE(sim.logger().runs.empty()) << "the memory was cleared";
        EXPECT_EQ(sim.logger().logStatus, '3') << "it logs again";
        EXPECT_GE(sim.countFrames('j'), 1) << "its clock was set";
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
}

// The second contact finds the configuration in its cache by the logger's checksums.
TEST_F(AutomatedContactTest, ASecondContactTakesTheConfigurationFromItsCache)
{
    loggerHolds(0, '2');
    contactAutomatically();
    QFile::remove(AutoLog::Path());
    runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
    loggerHolds(0, '2');
    contactAutomatically();
    runner.withSim([](LoggerSim& sim) { EXPECT_EQ(sim.countFrames('r'), 0) << "no channel was read again"; });
    EXPECT_EQ(autoLogLines(), (QStringList{" Starting connection.", " Connection established.",
                                      " Channel details downloaded. Marlot waiting to log. Nothing to do. Closing "
                                      "connection.",
                                      " Connection closed. All done.", ""}));
}

// After the disconnect the new file is exported, the first exported file copied, and the program started in
// its folder with its parameters.
TEST_F(AutomatedContactTest, TheExportCopyAndProgramFollowTheDisconnect)
{
    platform::SharedLibrary::setSearchDirForTesting(QStringLiteral(PALIX_LIBRARY_DIR));
    const QString tools = programFile("tools");
    QDir().mkpath(tools);
    const QString script = tools + "/mark.sh";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The marker appears whole, so that a look at it while the program runs never sees half of it.
        file.write("#!/bin/sh\n{ pwd; echo \"$@\"; } > marker.new && mv marker.new marker.txt\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    FormExport->AutoExport = true;
    FormExport->ExportPath = programFolder();
    FormExport->ExportColSep = 1; // commas, and date and time in columns of their own, as read below
    FormExport->ExportDateTime = true;
    FormAuto->CopyExportedFile = true;
    FormAuto->ExportCopyFilename = "latest.txt";
    FormAuto->AutoRunProgram = true;
    FormAuto->AutoRunProgramFilename = script + " -a b";

    loggerHolds(3, '3');
    contactAutomatically();
    platform::SharedLibrary::setSearchDirForTesting({});
    const QStringList lines = autoLogLines();
    ASSERT_EQ(lines.size(), 11) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[8], " Connection closed. Starting Export.");
    EXPECT_EQ(lines[9], " Exported downloaded run(s) successfully. Copying exported file. Copied exported file. "
                        "Executing program. Program executed successfully. All done.");
    QFile exported(FormExport->FirstExportedFile());
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << exported.fileName().toStdString();
    // The first run's readings: a line per reading set from the run's start at its interval, a value per channel.
    const QList<QByteArray> exportedLines = exported.peek(1 << 20).split('\n');
    ASSERT_EQ(exportedLines.size(), 2 + 30 + 1);
    EXPECT_TRUE(exportedLines[2].startsWith("\"16/03/24\",\"08:00:00\","));
    EXPECT_TRUE(exportedLines[31].startsWith("\"16/03/24\",\"12:50:00\","));
    EXPECT_EQ(exportedLines[2].count(','), 1 + 8);
    QFile copy(programFile("latest.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), exported.readAll());
    QFile marker(tools + "/marker.txt");
    ASSERT_TRUE(spinUntil([&] { return marker.size() > 0; }));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(marker.readAll(), (tools + "\n-a b\n").toUtf8());
}

TEST_F(AutomatedContactTest, AWaitingLoggerWithoutRunsIsOnlyDisconnected)
{
    FormExport->AutoExport = true;
    loggerHolds(0, '2');
    contactAutomatically();
    EXPECT_EQ(autoLogLines(), (QStringList{" Starting connection.", " Connection established.",
                                      " Channel details downloaded. Marlot waiting to log. Nothing to do. Closing "
                                      "connection.",
                                      " Connection closed. All done.", ""}));
    EXPECT_FALSE(QFile::exists(programFile("auto-001.dat")));
}

// A second copy's request once the user's automated contact is connected, before its download: the contact
// downloads once, into its own file, and the request waits until the contact has ended, says so, and is then
// made with all its own steps.
TEST_F(AutomatedContactTest, ARequestDuringTheContactWaitsAndTheContactDownloadsOnce)
{
    loggerHolds(2, '1');
    const QByteArray expected = expectedFile({1, 2});
    const QString lockName = "automated contact " + QString::number(QCoreApplication::applicationPid());
    SingleInstance first(lockName);
    ASSERT_TRUE(first.claim());
    Startup::takeRequestsOfOtherCopies(first);
    QStringList told;
    QObject::connect(&first, &SingleInstance::messageWaits, [&](int, const QString& until) { told << until; });
    QLocalSocket secondCopy;
    int contacts = 0;
    platform::ui::setModalAnswererForTesting([&](QDialog& dialog) {
        if (&dialog == FormAuto && ++contacts == 1) {
            spinUntil([] { return Core->ConnectionMode == 2 || FormAuto->ContactEnded; });
            secondCopy.connectToServer(SingleInstance::socketPath(lockName));
            secondCopy.write(QByteArray::number(WM_EXTERNAL_AUTOMATION) + "\n");
            spinUntil([&] { return !told.isEmpty() || FormAuto->ContactEnded; });
        }
        spinUntil([] { return FormAuto->ContactEnded; }, 30000);
        return int(QDialog::Rejected);
    });
    contactAutomatically();
    EXPECT_EQ(download(), expected);
    ASSERT_TRUE(spinUntil([&] { return contacts == 2 && FormAuto->ContactEnded && idle(); }, 30000))
        << "the request was lost\n" << autoLogLines().join('\n').toStdString();
    EXPECT_EQ(received('x').count(QByteArray(2, '\0')), 1) << "one transfer: the request's contact finds none";
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.first(), "the automated contact under way has ended.");
    const QStringList lines = autoLogLines();
    EXPECT_EQ(countOf(lines, " External automation request detected. The contact waits until the automated contact "
                             "under way has ended."),
              1)
        << lines.join('\n').toStdString();
    EXPECT_EQ(countOf(lines, "The contact was not made"), 0) << lines.join('\n').toStdString();
    EXPECT_EQ(countOf(lines, " All done."), 2) << lines.join('\n').toStdString();
}

// The contact the user chose and the one a second copy handed over alike: its failure is shown at its end.
TEST_F(AutomatedContactTest, AMissingSetupFileEndsTheContactWithOneWarning)
{
    const std::pair<const char*, std::function<void()>> starts[] = {
        {"Contact > Automated", [this] { contactAutomatically(); }},
        {"handed over", [] {
             FormMain->RadioDirect->setChecked(true);
             Core->ExternalAutomationRequest();
             ASSERT_TRUE(spinUntil([] { return FormAuto->ContactEnded && idle(); }, 30000));
         }},
    };
    loggerHolds(0, '1');
    for (const auto& [start, contact] : starts) {
        SCOPED_TRACE(start);
        messages.clear();
        QFile::remove(AutoLog::Path());
        FormAuto->SendSetup = true;
        FormAuto->SetupFile = "absent.dss";
        contact();
        const QStringList lines = autoLogLines();
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[lines.size() - 2].endsWith(" Marlot setup failed.")) << lines.join('\n').toStdString();
        FormAuto->TimerFinishTimer();
        EXPECT_EQ(messages, QStringList{warning});
    }
}

// Cancel, Escape and the title bar's close of the Automated Contact window all stop the contact during its
// download: the file is deleted, the logger keeps its run, and the contact ends once.
TEST_F(AutomatedContactTest, CancelEscapeAndTheCloseBoxDuringTheDownloadEndTheContactOnce)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Cancel", [] { FormAuto->ButtonCancel->click(); }},
        {"Escape", [] { QTest::keyClick(FormAuto, Qt::Key_Escape); }},
        {"close box", [] {
             QCloseEvent close;
             QSpontaneKeyEvent::setSpontaneous(&close); // as the window manager sends it
             QApplication::instance()->notify(FormAuto, &close);
         }},
    };
    for (const auto& [name, stop] : ways) {
        SCOPED_TRACE(name);
        QFile::remove(AutoLog::Path());
        runner.withSim([](LoggerSim& sim) {
            sim.clearHistory();
            sim.faults().clear();
            sim.faults().add({SimFault::Silence, 't', 1, -1});
        });
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&cancel, &stop] {
            if (FormDownload->FileOpen && FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength)) {
                cancel.stop();
                stop();
            }
        });
        cancel.start(5);
        loggerHolds(1, '1');
        contactAutomatically();
        const QStringList lines = autoLogLines();
        EXPECT_EQ(countOf(lines, " Downloading aborted by user."), 1) << lines.join('\n').toStdString();
        EXPECT_EQ(countOf(lines, " Automated Contact aborted by user."), 1);
        EXPECT_TRUE(lines.last().isEmpty() && lines[lines.size() - 2].endsWith(" Automated Contact aborted by user."));
        EXPECT_FALSE(QFile::exists(programFile("auto-001.dat")));
        EXPECT_FALSE(messages.contains(warning));
        runner.withSim([](LoggerSim& sim) {
            EXPECT_EQ(sim.logger().runs.size(), 1u);
            EXPECT_EQ(sim.countFrames('F'), 0);
        });
    }
}

// Without the Autolog what the contact tells goes to standard error: a Cancel during the download is told as the
// cancel, and not as a failure of the line, whatever state the stop left the line in.
TEST_F(AutomatedContactTest, ACancelledContactIsToldAsTheCancel)
{
    FormAuto->CreateAutoLog = false;
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::Silence, 't', 1, -1}); });
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
        if (FormDownload->FileOpen && FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength)) {
            cancel.stop();
            FormAuto->ButtonCancel->click();
        }
    });
    cancel.start(5);
    loggerHolds(1, '1');
    testing::internal::CaptureStderr();
    contactAutomatically();
    QStringList told = QString::fromStdString(testing::internal::GetCapturedStderr()).split('\n', Qt::SkipEmptyParts);
    told.removeIf([](const QString& line) { return line.startsWith("This plugin does not support"); }); // offscreen
    EXPECT_EQ(told, QStringList{"Automated Contact aborted by user."});
    EXPECT_FALSE(QFile::exists(programFile("auto-001.dat")));
}

TEST_F(AutomatedContactTest, AWriteThatFailsMidTransferEndsTheContactWithTheMemoryUntouched)
{
    {
        const FileSizeLimit limit(3000);
        loggerHolds(2, '1', 300);
        contactAutomatically();
    }
    expectDownloadFailedWithRunsKept(2, notWritten() + "File too large");
    EXPECT_TRUE(messages.contains(warning));
}

// Unattended with Clear & Restart, a disk that takes all but the last bytes of the DAT file, or stops at the
// end of a block, fails the download: it is logged once, no box tells of it, and the logger receives no reset
// and keeps its run. With room again the whole run downloads and the memory is cleared.
TEST_F(AutomatedContactTest, ADiskThatRefusesAByteFailsTheDownloadAndTheLoggerKeepsItsRun)
{
    loggerHolds(1, '1', 2000);
    const QByteArray expected = expectedFile({1});
    const qsizetype readings = runner.withSim([](LoggerSim& sim) { return sim.logger().runs.front().readings.size(); });
    const qsizetype lastBlock = readings % 250 == 0 ? 250 : readings % 250;
    for (const qsizetype limit : {expected.size() - 1, expected.size() - 93, expected.size() - lastBlock}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit << " of " << expected.size());
        QFile::remove(AutoLog::Path());
        runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
        {
            const FileSizeLimit disk{rlim_t(limit)};
            contactAutomatically();
        }
        expectDownloadFailedWithRunsKept(1, notWritten());
        for (const QString& message : messages)
            EXPECT_EQ(message, warning);
        messages.clear();
    }
    contactAutomatically();
    EXPECT_EQ(download(), expected);
    runner.withSim([](LoggerSim& sim) { EXPECT_TRUE(sim.logger().runs.empty()) << "the memory was cleared"; });
}

// Unattended with Merge All Runs and Clear & Restart on a disk with room for the download only: the runs
// cannot be joined, so the download is logged as failed, no box waits, and the logger keeps its runs.
TEST_F(AutomatedContactTest, RunsThatCannotBeJoinedFailTheDownloadAndTheLoggerKeepsItsRuns)
{
    FormDownload->MergeAllRuns = true;
    loggerHolds(2, '1', 2000);
    const QByteArray expected = expectedFile({1, 2});
    {
        const FileSizeLimit disk{rlim_t(expected.size())};
        contactAutomatically();
    }
    EXPECT_EQ(download(), expected);
    expectDownloadFailedWithRunsKept(2, "The runs of \"" + programFile("auto-001.dat") + "\" could not be joined. ");
    EXPECT_EQ(messages, QStringList{warning});
}

// A logger that ends its transfer short of the length its identification gave: the file read back is not
// whole, so the download has failed and the memory is not cleared.
TEST_F(AutomatedContactTest, ATransferThatEndsShortOfItsLengthIsNeverFollowedByAReset)
{
    QTimer cut;
    QObject::connect(&cut, &QTimer::timeout, [this, &cut] {
        if (FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength)) {
            cut.stop();
            runner.withSim([](LoggerSim& sim) { sim.logger().transferStream.chop(300); });
        }
    });
    cut.start(5);
    loggerHolds(1, '1', 2000);
    contactAutomatically();
    expectDownloadFailedWithRunsKept(1, "The download ended short: the Marlot's memory changed during the download");
}

// While a download reads the logger (a download of each kind), each command that would change the logger is
// refused before its question with a box that says why: the logger receives none of it, the download is whole
// and byte-exact, and once the download has ended the command is made, once. Unattended nobody is told, and the
// contact goes on to its end. While readings are recorded (the online graph, the meter window's log) only what
// changes what they mean is refused so; the rest is made at once, unasked about.
TEST_F(AutomatedContactTest, NothingChangesTheLoggerWhileATransferRuns)
{
    enum class Transfer { UsersDownload, AutomaticDownload, AutomatedContact, OnlineGraph, MeterLog };
    const struct {
        const char* name;
        char letter; // the change the command makes
        bool changesReadings;
        std::function<void()> command;
    } commands[] = {
        {"Clear", 'F', false, [] { FormMain->BitBtnClearClick(); }},
        {"Start logging with a run text", 'y', false, [] { FormMain->BitBtnLogClick(); }},
        {"Set the clock", 'j', false, [] { MarlotModel->SetLoggerClock(); }},
        {"Settings", 'k', false, [] { FormMain->MlSettings1Click(); }},
        {"Open a setup", 'j', true, [] { Core->OpenSetupFile(); }},
    };
    Core->PromptForRunText = true;
    Core->SetupDir = Core->SetupPath;
    Core->SetupFileName = "saved.dss";
    const struct {
        const char* name;
        Transfer transfer;
        QString told;
    } transfers[] = {
        {"user's download", Transfer::UsersDownload, "A download is under way. The Marlot can be changed once it has ended."},
        {"automatic download", Transfer::AutomaticDownload, "A download is under way. The Marlot can be changed once it has ended."},
        {"automated contact", Transfer::AutomatedContact, {}},
        {"online graph", Transfer::OnlineGraph,
         "The online graph is recording the Marlot's readings. Its channels and ranges can be changed once the graph "
         "is closed."},
        {"meter log", Transfer::MeterLog,
         "The meter window is logging the Marlot's readings. Its channels and ranges can be changed once the meter "
         "window is closed."},
    };
    const QString someSettingsOnly = langText(286);
    const QString sureToClear = langText(256);
    const QString changing = "BDFjklmnisqwya";
    const auto transferRunning = [] {
        return FormDownload->FileOpen && FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength)
               && FormDownload->BytesReceived + 2000 < FormDownload->TotalBytes;
    };
    // The changes the logger received after the first data block was asked for and before the last.
    const auto changesDuringTransfer = [this, &changing] {
        const auto frames = receivedFrames();
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < qsizetype(frames.size()); ++i) {
            if (frames[size_t(i)].first == 't') {
                last = i;
                if (first < 0)
                    first = i;
            }
        }
        QString changes;
        for (qsizetype i = first + 1; first >= 0 && i < last; ++i)
            if (changing.contains(QChar(frames[size_t(i)].first)))
                changes += QChar(frames[size_t(i)].first);
        return changes;
    };
    FormMain->MeterTimer->setInterval(50);
    for (const auto& command : commands) {
        for (const auto& t : transfers) {
            SCOPED_TRACE(std::string(command.name) + ", " + t.name);
            const bool download = t.transfer <= Transfer::AutomatedContact;
            const bool refused = download || command.changesReadings;
            for (const QString& file : {datFile, programFile("auto-001.dat")})
                QFile::remove(file);
            QFile::remove(AutoLog::Path());
            int runTextPrompts = 0;
            platform::ui::setModalAnswererForTesting([&runTextPrompts](QDialog& dialog) {
                if (&dialog == FormAuto)
                    testing_env::spinUntil([] { return FormAuto->ContactEnded; }, 30000);
                if (auto* settings = qobject_cast<TFormMlSettings*>(&dialog))
                    settings->ButtonOK->click();
                if (auto* prompt = qobject_cast<TFormRunText*>(&dialog)) {
                    ++runTextPrompts;
                    prompt->EditRunText->setText("Run text");
                    return int(TFormRunText::ResultOK);
                }
                return dialog.result();
            });
            // Clear asks Yes or No, the settings window's first question OK or Cancel.
            answer = command.letter == 'k' ? MsgBoxStyle::IDOK : MsgBoxStyle::IDYES;
            QByteArray expected;
            bool acted = false;
            bool settingsSent = false;
            bool setupOpened = false;
            const auto act = [&] {
                acted = true;
                command.command();
                settingsSent = Core->SettingsSent;
                setupOpened = FormMain->Close1->isEnabled();
            };
            if (t.transfer == Transfer::AutomatedContact) {
                QTimer during;
                QObject::connect(&during, &QTimer::timeout, [&] {
                    if (!acted && transferRunning())
                        act();
                });
                during.start(1);
                loggerHolds(2, '3', 2000);
                expected = expectedFile({1, 2});
                contactAutomatically();
                EXPECT_EQ(autoLogLines().value(4), " Downloading completed. Sending reset command.") << "the contact went on";
            } else {
                runner.withSim([](LoggerSim& sim) { sim.logger().logStatus = '1'; });
                connectTo(2, 2000);
                expected = expectedFile({1, 2});
                ASSERT_TRUE(Core->SaveSetupFile());
                messages.clear();
                if (download) {
                    if (t.transfer == Transfer::UsersDownload) {
                        FormMain->Download1Click();
                        ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }));
                        FormDownload->ButtonDownload->click();
                    } else {
                        FormMain->Dispatch(WM_EXTERNAL_AUTOMATION);
                    }
                    ASSERT_TRUE(spinUntil(transferRunning));
                } else {
                    FormMetering->LogValues = t.transfer == Transfer::MeterLog;
                    FormMain->MeterOpen = t.transfer == Transfer::OnlineGraph ? 1 : 0;
                    FormMain->Meter1Click();
                    ASSERT_TRUE(spinUntil([] { return FormMeterGraph->isVisible() || FormMetering->isVisible(); }));
                }
                act();
                if (refused)
                    ASSERT_TRUE(spinUntil([&] { return messages.contains(t.told); })) << messages.join('\n').toStdString();
                if (download) {
                    waitForTheEnd();
                } else {
                    // Readings asked for after the command show that anything it queued has gone out.
                    const int asked = runner.withSim([](LoggerSim& sim) { return sim.countFrames('H'); });
                    ASSERT_TRUE(spinUntil([&] { return runner.withSim([](LoggerSim& sim) { return sim.countFrames('H'); }) >= asked + 2; }));
                }
            }
            EXPECT_TRUE(acted);
            EXPECT_EQ(settingsSent, !refused && command.letter == 'k') << "nothing was sent to report on";
            EXPECT_FALSE(setupOpened);
            EXPECT_EQ(runTextPrompts, !refused && command.letter == 'y' ? 1 : 0)
                << "nobody is asked for a run text that cannot be sent";
            QStringList told;
            if (command.letter == 'k' && t.transfer != Transfer::AutomatedContact)
                told << someSettingsOnly;
            if (command.letter == 'F' && !refused)
                told << sureToClear;
            if (refused && !t.told.isEmpty())
                told << t.told;
            if (t.transfer == Transfer::UsersDownload)
                told << "Downloading completed.";
            EXPECT_EQ(messages, told);
            if (download) {
                EXPECT_EQ(changesDuringTransfer(), "");
                QFile named(t.transfer == Transfer::UsersDownload ? datFile : programFile("auto-001.dat"));
                ASSERT_TRUE(named.open(QIODevice::ReadOnly));
                EXPECT_EQ(named.readAll(), expected) << "whole and byte-exact";
            } else if (refused) {
                EXPECT_EQ(runner.withSim([&changing](LoggerSim& sim) {
                    QString changes;
                    for (const LoggerSim::Event& event : sim.history())
                        if (event.kind == LoggerSim::Event::Kind::Frame && changing.contains(QChar(event.letter)))
                            changes += QChar(event.letter);
                    return changes;
                }),
                          "");
            } else {
                EXPECT_EQ(received(command.letter).size(), 1) << "made while the readings are recorded";
            }
            if (!download) {
                const int given = std::exchange(answer, MsgBoxStyle::IDNO); // the graph's readings are not saved
                FormMeterGraph->close();
                FormMetering->close();
                answer = given;
            }
            if (t.transfer != Transfer::AutomatedContact) {
                // Once the transfer has ended the command is made, and made once.
                messages.clear();
                if (refused)
                    command.command();
                ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning() && !FormMain->TimerRefreshLog->isEnabled(); }));
                ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
                EXPECT_EQ(received(command.letter).size(), 1) << messages.join('\n').toStdString();
                answer = MsgBoxStyle::IDYES;
                FormMain->ButtonDisconnect->click();
                ASSERT_TRUE(spinUntil(idle));
            } else {
                const QString contactsOwn = "FjB"; // its reset, its clock and its start after the download
                EXPECT_EQ(received(command.letter).size(), contactsOwn.contains(QChar(command.letter)) ? 1 : 0);
            }
            messages.clear();
            runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
        }
    }
}

// While the user's download reads the logger, each command of the setup windows asks the transfer guard before
// it changes its window: refused, it leaves the windows and the model as they were (the edit dialogs open with
// the user's entries, the channel grid current, the setup's name), the logger receives none of it, and the user
// is told why once. Once the download has ended the same command, on the entries that stayed, is made once.
TEST_F(DownloadTest, ASetupCommandRefusedUnderADownloadLeavesItsWindowAsItWas)
{
    const auto selectRow = [](int row) {
        FormChannels->GridChannels->SelectRows(row, row);
        FormChannels->UpdateCommands();
    };
    const auto editRow = [selectRow](int row) {
        selectRow(row);
        FormChannels->EditChannel1Click();
        ASSERT_TRUE(FormChannelEdit->isVisible());
    };
    const struct {
        const char* name;
        int alarmLayout;
        char letter; // what the logger receives; none for a software alarm, which the model takes
        std::function<void()> entries; // what the user chose before the command
        std::function<void()> command;
    } commands[] = {
        {"Edit Channel, a range", 0, 's', [editRow] {
             editRow(2);
             platform::ui::chooseItem(FormChannelEdit->ComboHWRange, 2);
         },
         [] { FormChannelEdit->ButtonOK->click(); }},
        {"Edit Channel, a software alarm", 0, '\0', [editRow] {
             editRow(1);
             FormChannelEdit->PageChannelEdit->setCurrentWidget(FormChannelEdit->TabSheetAlarm);
             platform::ui::chooseItem(FormChannelEdit->ComboBoxAlarmType, 2);
             FormChannelEdit->CheckHigh->click();
         },
         [] { FormChannelEdit->ButtonOK->click(); }},
        {"Log", 0, 's', [selectRow] {
             selectRow(2);
             ASSERT_TRUE(FormChannels->Log1->isEnabled());
         },
         [] { FormChannels->Log1Click(); }},
        {"Cut", 0, 's', [selectRow] {
             selectRow(2);
             ASSERT_TRUE(FormChannels->Cut1->isEnabled());
         },
         [] { FormChannels->Cut1Click(); }},
        {"Paste", 0, 's', [selectRow] {
             selectRow(2); // range 3 of 3 to 5
             FormChannels->Copy1Click();
             selectRow(1); // takes 2 to 4
             ASSERT_TRUE(FormChannels->Paste1->isEnabled());
         },
         [] { FormChannels->Paste1Click(); }},
        {"Alarm program", 21, 'w', [] {
             FormMain->AlarmPrograms1Click();
             FormAlarms->SelectRow(3);
             FormAlarms->SpeedEditClick();
             FormAlarmEdit->CSpinEditPeriod2->setValue(90);
         },
         [] { FormAlarmEdit->ButtonOK->click(); }},
        {"Open a setup", 0, 'j', [] {
             Core->SetupDir = Core->SetupPath;
             Core->SetupFileName = "saved.dss";
             ASSERT_TRUE(Core->SaveSetupFile());
             ASSERT_TRUE(FormMain->CloseSetup());
             ASSERT_TRUE(FormMain->Open1->isEnabled());
         },
         [] { FormMain->Open1Click(); }},
    };
    // What the setup windows and the model behind them show.
    const auto shown = [] {
        QStringList texts;
        const TChannelGrid& grid = *FormChannels->GridChannels;
        for (int row = 0; row < grid.RowCount(); ++row)
            for (int column = 0; column < grid.ColCount(); ++column)
                texts << grid.Cells(column, row);
        for (const QAction* command : {FormChannels->Log1, FormChannels->EditChannel1, FormChannels->Cut1, FormChannels->Paste1})
            texts << QString::number(command->isEnabled());
        const TFormChannelEdit& edit = *FormChannelEdit;
        texts << QString::number(FormChannels->ChannelsCurrent) << QString::number(edit.isVisible())
              << edit.ComboHWRange->currentText() << QString::number(edit.CheckHigh->checkState())
              << edit.EditHiStart->text() << QString::number(edit.CopiedChannel.Range);
        const TMarlot& model = *MarlotModel;
        for (int index = 0; index < model.NoChannels; ++index) {
            const channelmodel& copy = edit.WorkingCopy[size_t(index)];
            const channelmodel& channel = model.Channels[index];
            for (const int field : {int(copy.Range), int(copy.Log), int(copy.Changed), int(copy.AlarmChanged),
                                    int(copy.HighSet), int(channel.Range), int(channel.HighSet), int(channel.HighStart)})
                texts << QString::number(field);
        }
        texts << QString::number(model.UsedChans) << QString::number(FormAlarms->ListCurrent)
              << QString::number(FormAlarms->SpeedEdit->isEnabled()) << QString::number(FormAlarmEdit->isVisible());
        for (size_t program = 0; program < AlarmProgramCount; ++program)
            texts << QString::number(FormAlarmEdit->ProgramsCopy[program].Changed)
                  << QString::number(FormAlarmEdit->ProgramsCopy[program].AlarmPeriod2);
        texts << Core->SetupDir << Core->SetupFileName << FormMain->windowTitle()
              << QString::number(FormMain->Close1->isEnabled());
        return texts.join('|').toStdString();
    };
    const QString setupFile = QDir(Core->SetupPath).filePath("saved.dss");
    platform::ui::setDialogAnswererForTesting([this, setupFile](const platform::ui::DialogRequest& request) {
        return platform::ui::DialogAnswer{true, request.kind == platform::ui::DialogRequest::OpenFile ? setupFile : datFile, {}, 0};
    });
    const QString told = "A download is under way. The Marlot can be changed once it has ended.";
    const QString changing = "BDFjklmnisqwya$";
    const auto channelRanges = runner.withSim([](LoggerSim& sim) { return sim.logger().channelRanges; });
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QFile::remove(datFile);
        runner.withSim([&c, &channelRanges](LoggerSim& sim) {
            sim.logger().channelRanges = channelRanges;
            sim.logger().setup.useAlarmLayout(c.alarmLayout);
            sim.logger().logStatus = '0';
        });
        connectTo(2, 2000);
        FormMain->ChannelSetup1Click();
        ASSERT_TRUE(FormChannels->isVisible());
        ASSERT_NO_FATAL_FAILURE(c.entries());
        ASSERT_TRUE(spinUntil([] { return exchangeDone(); }));
        runner.withSim([](LoggerSim& sim) { sim.clearHistory(); });
        FormMain->Download1Click();
        ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && exchangeDone(); }));
        FormDownload->ButtonDownload->click();
        ASSERT_TRUE(spinUntil([] { return FormDownload->FileOpen && FormDownload->BytesReceived > uint32_t(FormDownload->MiniHeaderLength); }));

        const std::string before = shown();
        messages.clear();
        c.command();
        EXPECT_EQ(shown(), before);
        EXPECT_TRUE(FormDownload->FileOpen) << "refused while the download ran";
        waitForTheEnd();
        EXPECT_EQ(messages, (QStringList{told, "Downloading completed."}));
        QString changes;
        for (const auto& [letter, data] : receivedFrames())
            if (changing.contains(QChar(letter)))
                changes += QChar(letter);
        EXPECT_EQ(changes, "");

        messages.clear();
        c.command(); // the user's entries stayed for it
        ASSERT_TRUE(spinUntil([&c] {
            return exchangeDone() && FormChannels->ChannelsCurrent && (c.letter != 'w' || FormAlarms->ListCurrent);
        }));
        EXPECT_NE(shown(), before);
        if (c.letter != '\0')
            EXPECT_EQ(received(c.letter).size(), 1) << messages.join('\n').toStdString();
        else
            EXPECT_TRUE(MarlotModel->Channels[0].HighSet) << "the model took the level";
        FormChannelEdit->ButtonCancelClick();
        FormAlarms->close();
        FormMain->ButtonDisconnect->click();
        ASSERT_TRUE(spinUntil(idle));
        messages.clear();
    }
}

// With every counter value taken the automatic download has no file: the contact ends at its step.
TEST_F(AutomatedContactTest, NoFreeFileNameEndsTheContactAtTheDownload)
{
    FormDownload->DLFileName = QByteArray("\x06\x12", 2).leftJustified(20, '\0'); // "#" and a one-digit counter
    for (int n = 1; n <= 9; ++n) {
        QFile taken(programFile(QStringLiteral("#%1.dat").arg(n)));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    loggerHolds(1, '1');
    contactAutomatically();
    EXPECT_EQ(autoLogLines().mid(2), (QStringList{" Channel details downloaded. Starting download.", " Downloading failed.", ""}));
    runner.withSim([](LoggerSim& sim) {
        EXPECT_EQ(sim.countFrames('t'), 0);
        EXPECT_EQ(sim.logger().runs.size(), 1u);
    });
}

TEST_F(AutomatedContactTest, AContactFromTheCommandLineClosesTheMainWindowAtItsEnd)
{
    runner.withSim([](LoggerSim& sim) { sim.logger().logStatus = '2'; });
    contactFromTheCommandLine({"/AUTO_DIRECT"});
    EXPECT_TRUE(autoLogLines().contains(" Connection closed. All done."));
}

// Unattended, a DAT file that cannot be made (its folder is gone) shows no box: the failed download is logged
// once, the program ends, and the logger keeps its runs.
TEST_F(AutomatedContactTest, AnUnattendedDownloadWhoseFileCannotBeMadeEndsTheContactWithoutABox)
{
    FormDownload->DataFilePath = programFile("gone");
    loggerHolds(2, '1');
    contactFromTheCommandLine({"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON"});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    expectDownloadFailedWithRunsKept(2, "Cannot create file \"" + programFile("gone/auto-001.dat") + "\". No such file");
}

// Storage that refuses the downloaded file only when it is synced: the download has failed, so the unattended
// contact that was to clear the logger leaves it with its runs.
TEST_F(AutomatedContactTest, AnUnattendedContactNeverClearsTheLoggerAfterAFileTheDeviceRefusedAtItsSync)
{
    const QString data = programFile("data");
    ASSERT_TRUE(QDir().mkpath(data));
    FormDownload->DataFilePath = data;
    loggerHolds(2, '1');
    {
        const SyncFailure device(data);
        contactFromTheCommandLine({"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON", "/CLEAR_RESTART:ON"});
        EXPECT_GT(device.refusals(), 0);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    expectDownloadFailedWithRunsKept(2, "The downloaded data could not be written to \"" + data + "/auto-001.dat\". ");
    EXPECT_TRUE(QDir(data).isEmpty()) << QDir(data).entryList().join(' ').toStdString();
}

// After an automated download that never started (its file cannot be made), a download by hand in the same
// running program opens a window the user can work.
TEST_F(AutomatedContactTest, ADownloadByHandAfterAnAutomatedOneThatNeverStartedOpensUsable)
{
    FormDownload->DataFilePath = programFile("gone");
    loggerHolds(3, '1');
    contactAutomatically();
    expectDownloadFailedWithRunsKept(3, "Cannot create file ");

    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return exchangeDone(); })) << messages.join('\n').toStdString();
    Core->StartDownload(false);
    EXPECT_TRUE(FormDownload->isEnabled());
    ASSERT_TRUE(spinUntil([] { return FormDownload->ButtonDownload->isEnabled() && !FormComms->Link.ThreadRunning(); }))
        << "the run list can be worked";
    FormDownload->ButtonDownload->click();
    waitForTheEnd();
    EXPECT_TRUE(FormDownload->Completed);
    EXPECT_EQ(written(), expectedFile({1, 2, 3}));
}

// Cancel while the logger is told to start logging stops that command's pass; the stop is no failure of the
// command, so the contact logs only its abort.
// A trace log the disk refuses never stops a contact. By hand it is told once, with the file and the reason,
// and the contact goes on; unattended no box waits: the Autolog's first line tells it and the contact runs to
// its end.
TEST_F(AutomatedContactTest, ATraceLogThatCannotBeMadeNeverStopsAContact)
{
    QFile::remove(CommsLog::Path());
    ASSERT_TRUE(QDir().mkpath(CommsLog::Path())); // a folder where the file should be
    const QString told = "Cannot create file \"" + CommsLog::Path() + "\". ";

    connectDirectly();
    ASSERT_TRUE(spinUntil([] { return exchangeDone(); })) << messages.join('\n').toStdString();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith(told) && messages[0].size() > told.size()) << messages[0].toStdString();
    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil(idle));
    messages.clear();

    loggerHolds(1, '1');
    contactFromTheCommandLine({"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON", "/CLEAR_RESTART:ON"});
    const QStringList lines = autoLogLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines[0].startsWith(" Starting connection. " + told)) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1), (QStringList{" Connection established.",
                                         " Channel details downloaded. Starting download.",
                                         " Downloading completed. Sending reset command.",
                                         " Reset command successful. Updating current time & date.",
                                         " Time & date update successful. Starting the Marlot logging.",
                                         " Logging started successfully. Closing connection.",
                                         " Connection closed. All done.", ""}))
        << "the failure is told once and nothing else fails";
    runner.withSim([](LoggerSim& sim) { EXPECT_TRUE(sim.logger().runs.empty()) << "downloaded and cleared"; });
    QDir(CommsLog::Path()).removeRecursively();
}

// With the program folder's disk full nothing can be written there, the Autolog included: the unattended
// contact still runs to its end without a box, the program ends, and the logger keeps the run it could not
// download.
TEST_F(AutomatedContactTest, AFullProgramFolderStillEndsAnUnattendedContactAndTheProgram)
{
    loggerHolds(1, '1');
    const StandardErrorLines standardError;
    {
        const FileSizeLimit disk(0);
        contactFromTheCommandLine({"/AUTO_DIRECT", "/DOWNLOAD_ALL:ON", "/CLEAR_RESTART:ON"});
    }
    // The Autolog's lines reach standard error, the last place left to look.
    const QStringList told = standardError.lines();
    const QString stamp = AutoLog::Stamp(platform::now());
    EXPECT_TRUE(told.contains("Cannot write \"" + AutoLog::Path() + "\". File too large")) << told.join('\n').toStdString();
    EXPECT_TRUE(told.contains(stamp + " Downloading failed. The downloaded data could not be written to \""
                              + programFile("auto-001.dat") + "\". File too large\r\n"))
        << told.join('\n').toStdString();
    runner.withSim([](LoggerSim& sim) {
        EXPECT_EQ(sim.logger().runs.size(), 1u);
        EXPECT_EQ(sim.countFrames('F'), 0);
    });
}

// Unattended, a network history that cannot be saved is told once on the Autolog, though the contact
// remembers its serial number twice: from its command line and again at its Next.
TEST_F(AutomatedContactTest, ANetworkHistoryThatCannotBeSavedIsToldOnceUnattended)
{
    runner.withSim([](LoggerSim& sim) { sim.setNetwork({17}); });
    ASSERT_TRUE(QDir().mkpath(networkhistory::fileName())); // a folder where the file should be
    contactFromTheCommandLine({"/AUTO_DIRECT", "/NETWORK:0017"});
    const QStringList lines = autoLogLines();
    const QString told = "The history of network Marlot serial numbers could not be saved in \""
                         + QDir::toNativeSeparators(networkhistory::fileName()) + "\". ";
    EXPECT_EQ(countOf(lines, told), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(" Connection closed. All done.")) << lines.join('\n').toStdString();
    QDir(networkhistory::fileName()).removeRecursively();
}

// A contact a second copy asked for leaves the main window with the user's own choice, so that the boxes of the
// user's later work show again.
TEST_F(AutomatedContactTest, AContactASecondCopyAskedForGivesBackTheUsersChoice)
{
    loggerHolds(0, '2');
    FormMain->RadioManual->setChecked(true);
    Core->ExternalAutomationRequest();
    ASSERT_TRUE(spinUntil([] { return FormAuto->ContactEnded && idle(); }, 30000));
    EXPECT_TRUE(autoLogLines().contains(" Connection closed. All done."));
    EXPECT_TRUE(FormMain->RadioManual->isChecked());
    answer = MsgBoxStyle::IDNO;
    EXPECT_EQ(MsgBox->ConfirmExit(), MsgBoxStyle::IDNO);
    EXPECT_EQ(messages, QStringList{"Are you sure you want to exit Kestrum?"});
}

TEST_F(AutomatedContactTest, CancelWhileLoggingIsStartedLogsOnlyTheAbort)
{
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::Silence, 'B', 0, -1}); });
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
        if (FormAuto->Step == 20 && FormComms->Link.ThreadRunning()) {
            cancel.stop();
            FormAuto->ButtonCancel->click();
        }
    });
    cancel.start(5);
    loggerHolds(0, '1');
    contactAutomatically();
    EXPECT_EQ(autoLogLines().mid(2), (QStringList{" Channel details downloaded. Updating current time & date.",
                                                  " Time & date update successful. Starting the Marlot logging.",
                                                  " Automated Contact aborted by user.", ""}))
        << autoLogLines().join('\n').toStdString();
    EXPECT_FALSE(messages.contains(warning));
}

// On a desktop with a window manager, with the automated contact's real modal window: it stays in front of the
// stay-on-top status window that shows after it, with the keyboard, and so does the download's progress beneath
// it, whenever the window manager maps them. Offscreen there is no window manager and this is skipped.
class AutomatedContactOnDesktopTest : public AutomatedContactTest {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        AutomatedContactTest::SetUp();
        platform::ui::setModalAnswererForTesting({});
    }
};

TEST_F(AutomatedContactOnDesktopTest, TheContactWindowAndItsProgressStayInFrontOfTheStatusWindow)
{
    loggerHolds(2, '3', 1000);
    FormMain->show();
    bool seen = false;
    QStringList problems;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (seen || !FormAuto->isVisible() || !FormInfo->isVisible() || !FormDownload->isVisible()
            || !FormDownload->windowHandle()->isExposed())
            return;
        seen = true;
        problems = testing_env::waitUntilInFront(*FormAuto);
        if (!spinUntil([] { return !testing_env::programWindowsAbove(*FormDownload).contains(FormInfo->windowTitle()); }, 5000))
            problems << "the download's progress lies beneath the status window";
    });
    watcher.start(10);
    contactAutomatically();
    watcher.stop();
    EXPECT_TRUE(seen) << "the contact ended before its window, the status window and the progress all showed";
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

} // namespace
