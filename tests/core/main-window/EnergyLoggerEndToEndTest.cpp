// A contact with a simulated energy logger on a pseudo-terminal: its three meters at bus addresses 5, 7 and
// 11 (logging parameters 0, 7 and 8; nothing; parameter 9), with the parameter table supplied with the
// program in the program folder.

#include "MainWindowFixture.h"
#include "PtyRunner.h"
#include "SimEnergyCommands.h"
#include "SimPayloads.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "platform/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

using testing_env::spinUntil;

class EnergyLoggerEndToEndTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        runner.withSim([](LoggerSim& sim) { SimEnergyCommands::makeEnergyLogger(sim.logger()); });
        ASSERT_TRUE(runner.start()) << runner.errorString().toStdString();
        MainWindowFixture::SetUp();
        shortLinkPauses();
        answer = MsgBoxStyle::IDYES;
        ASSERT_TRUE(QFile::copy(MULTICUBE_INFO_FILE, programFile("MulticubeInfo.ini")));
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        runner.stop();
    }

    void beforeWindows() override { linkSettingsForSimulator(runner.devicePath()); }

    static bool quiet() { return !FormComms->Link.ThreadRunning(); }

    void connect()
    {
        FormMain->ContactWizard1Click();
        FormMain->RadioManual->setChecked(true);
        FormMain->ButtonNext1Click();
        FormMain->RadioDirect->setChecked(true);
        FormMain->ButtonNext2Click();
        ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 2 && FormMain->Save1->isEnabled() && quiet(); }))
            << messages.join('\n').toStdString();
    }

    // The frames the logger received since the last call: letter and first data byte in hex.
    QStringList frames()
    {
        return runner.withSim([](LoggerSim& sim) {
            QStringList seen;
            for (const LoggerSim::Event& event : sim.history()) {
                if (event.kind == LoggerSim::Event::Kind::Frame)
                    seen << QString(event.letter) + event.data.left(1).toHex();
            }
            sim.clearHistory();
            return seen;
        });
    }

    PtyRunner runner;
};

TEST_F(EnergyLoggerEndToEndTest, AContactEntersEnergyModeAndReadsTheMetersAndTheirNames)
{
    {
        platform::IniFile names(Core->MarlotsPath + "/E11852-0257.ini");
        names.writeString("MultAddress7", "Name", "Boiler");
    }
    connect();
    EXPECT_TRUE(FormMain->EnergyMode);
    const QStringList seen = frames();
    const QStringList afterStatus = seen.mid(seen.indexOf("Y"));
    EXPECT_EQ(afterStatus, (QStringList{"Y", "c00", "c01", "c02"})) << seen.join(' ').toStdString();
    EXPECT_EQ(EnergyLogger->MeterCount, 3);
    EXPECT_EQ(EnergyLogger->Meters[1].Name, "Boiler");
    EXPECT_EQ(EnergyLogger->Meters[2].Name, "3");
    EXPECT_EQ(MarlotModel->Name, "Energy Sim");
    EXPECT_TRUE(FormMain->SaveAs1->isEnabled());
    EXPECT_EQ(FormMain->SpButtonChans->text(), "Meter Setup");
    EXPECT_FALSE(FormMain->Meter1->isVisible());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    FormMain->ButtonDisconnect->click();
    ASSERT_TRUE(spinUntil([] { return Core->ConnectionMode == 0 && quiet(); }));
    const platform::IniFile snapshot(Core->MarlotsPath + "/E11852-0257.ini");
    EXPECT_EQ(snapshot.readInteger("General", "NoOfMults"), 3);
    EXPECT_EQ(snapshot.readInteger("Multicube 2", "Address"), 11);
    EXPECT_EQ(snapshot.readString("General", "Logger Name"), "Energy Sim");
    EXPECT_NE(FormMain->SpButtonChans->text(), "Meter Setup") << "an ordinary logger's labels come back";
}

TEST_F(EnergyLoggerEndToEndTest, ReadingsAskOnlyMetersWithParametersAndRearmAfterTheLast)
{
    connect();
    frames();
    FormMain->MeterTimer->setInterval(60000);
    FormEnergyMeter->Metering = true;
    EnergyLogger->RequestReadings();
    ASSERT_TRUE(spinUntil([] { return FormMain->MeterTimer->isEnabled() && quiet(); }));
    EXPECT_EQ(frames(), (QStringList{"p00", "p02"}));
    const MultStruct& meter = EnergyLogger->Meters[0];
    EXPECT_FLOAT_EQ(meter.Value[0], 500.0f) << "four bytes, scaled by the first exponent (byte 5: 10 to the -1)";
    EXPECT_FLOAT_EQ(meter.Value[7], 5070.0f) << "unscaled";
    EXPECT_FLOAT_EQ(EnergyLogger->Meters[2].Value[9], 1109.0f) << "two bytes, scaled by the second exponent (byte 2)";

    FormEnergyMeter->Metering = false;
    FormMain->MeterTimerTimer();
    EXPECT_FALSE(FormMain->MeterTimer->isEnabled());
}

TEST_F(EnergyLoggerEndToEndTest, ADownloadWritesTheHeaderAndMeterRecordsThenAsksForTheRuns)
{
    connect();
    frames();
    FormDownload->DataFilePath = programFolder();
    QString proposed;
    platform::ui::setDialogAnswererForTesting([&proposed](const platform::ui::DialogRequest& request) {
        proposed = request.fileName;
        return platform::ui::DialogAnswer{true, request.fileName, {}, 0};
    });
    Core->StartDownload(false);
    platform::ui::setDialogAnswererForTesting({});
    ASSERT_TRUE(spinUntil([] { return !FormDownload->FileOpen && quiet(); })) << messages.join('\n').toStdString();
    EXPECT_TRUE(FormDownload->Completed) << messages.join('\n').toStdString();
    EXPECT_TRUE(frames().contains("x00"));

    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith("Energy Sim-")) << proposed.toStdString();
    QFile file(proposed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dat = file.readAll();
    const QByteArray ident = runner.withSim([](LoggerSim& sim) { return SimPayloads::identification(sim.logger()); });
    ASSERT_GT(dat.size(), ident.size() + 3 * 16);
    EXPECT_EQ(dat[2], 'E');
    EXPECT_EQ(uint8_t(dat[19]), 1) << "the run count";
    EXPECT_EQ(dat.mid(ident.size(), 16).toHex(), "05" "8101000000" "0203020101" "0000000000");
    EXPECT_EQ(dat.mid(ident.size() + 32, 16).toHex(), "0b" "0002000000" "0102030301" "0000000000");
}

} // namespace
