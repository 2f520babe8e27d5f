// The online graph metering the simulated logger when the contact ends: by a failed line, by Disconnect or by
// the program's exit, the user is asked once whether to save the readings the graph holds before it closes, and
// Yes saves every one of them through the graph's own Save.

#include "SimContactFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IntervalTimer.h"

#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {

using testing_env::spinUntil;

const QString UnsavedReadingsQuestion =
    "The online graph holds readings that have not been saved. Do you want to save them?";

// The reading sets of a saved one-run DAT file, from its record count and its miniheader's length; -1 when the
// rest of the file is not whole sets.
int readingSets(const QByteArray& file)
{
    const int records = uchar(file.at(10));
    const int miniheaderAt = 20 + 16 * records;
    const int data = int(file.size()) - miniheaderAt - uchar(file.at(miniheaderAt + 2));
    return data % (2 * records) == 0 ? data / (2 * records) : -1;
}

class LiveReadingsAtTheEndTest : public SimContactFixture {
protected:
    void configureLogger(SimLogger& logger) override { logger.useAllChannels(); }

    void SetUp() override
    {
        SimContactFixture::SetUp();
        if (HasFatalFailure())
            return;
        savedFile = testing_env::tempDir() + "/metered.dat";
        QFile::remove(savedFile);
        platform::ui::setDialogAnswererForTesting([this](const platform::ui::DialogRequest& request) {
            saveTitles << request.title;
            readingsAtSave = FormMeterGraph->Graph.ReadingCount;
            return platform::ui::DialogAnswer{true, savedFile, {}, 0};
        });
        connectDirectly();
        ASSERT_TRUE(spinUntil([] { return exchangeDone(); })) << messages.join('\n').toStdString();
        FormMain->MeterOpen = 1;
        FormMain->MeterTimer->setInterval(50);
        FormMain->Meter1Click();
        ASSERT_TRUE(spinUntil([] { return FormMeterGraph->isVisible() && FormMeterGraph->Graph.ReadingCount >= 3; }));
        messages.clear();
    }

    void TearDown() override
    {
        platform::ui::setDialogAnswererForTesting({});
        SimContactFixture::TearDown();
    }

    // Disconnect with the confirmation asked or not, every box answered alike; true once the contact has ended.
    bool disconnect(bool confirmations, int boxAnswer)
    {
        Core->Confirmations = confirmations;
        answer = boxAnswer;
        FormMain->ButtonDisconnect->click();
        return spinUntil(idle);
    }

    // Asked once, last; Save wrote every reading the graph held; the graph has closed and the contact ended.
    void expectAskedOnceAndEverythingSaved()
    {
        EXPECT_EQ(messages.count(UnsavedReadingsQuestion), 1) << messages.join('\n').toStdString();
        EXPECT_EQ(messages.last(), UnsavedReadingsQuestion);
        EXPECT_EQ(saveTitles, QStringList{"Save Metered Run"});
        QFile file(savedFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "Yes runs the graph's Save";
        EXPECT_GE(readingsAtSave, 3);
        EXPECT_EQ(readingSets(file.readAll()), readingsAtSave);
        EXPECT_FALSE(FormMeterGraph->isVisible());
        EXPECT_FALSE(FormMain->MeterTimer->isEnabled());
    }

    QString savedFile;
    QStringList saveTitles;
    int readingsAtSave = -1;
};

TEST_F(LiveReadingsAtTheEndTest, AFailedLineAsksAfterItsMessageAndYesSavesTheReadings)
{
    answer = MsgBoxStyle::IDYES;
    runner.withSim([](LoggerSim& sim) { sim.faults().add({SimFault::HangUp, 'H'}); });
    ASSERT_TRUE(spinUntil(idle)) << messages.join('\n').toStdString();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), "The Marlot on " + runner.devicePath() + " stopped answering, or the line to it failed.");
    expectAskedOnceAndEverythingSaved();
}

TEST_F(LiveReadingsAtTheEndTest, DisconnectAsksAfterItsConfirmationAndYesSavesTheReadings)
{
    ASSERT_TRUE(disconnect(true, MsgBoxStyle::IDYES)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.size(), 2);
    expectAskedOnceAndEverythingSaved();
}

// Asked before the comms stop, and not again when the contact's end closes the graph.
TEST_F(LiveReadingsAtTheEndTest, ExitAsksAfterItsConfirmationAndYesSavesTheReadings)
{
    TFormUsers users; // the closing window records a log-out when someone is logged in
    FormUsers = &users;
    const auto forgetUsers = qScopeGuard([] { FormUsers = nullptr; });
    Core->Confirmations = true;
    answer = MsgBoxStyle::IDYES;
    bool closed = false;
    QObject::connect(FormMain, &TFormMain::Closed, [&closed] { closed = true; });
    FormMain->close();
    ASSERT_TRUE(spinUntil([&closed] { return closed && idle(); })) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.first(), "Are you sure you want to exit Kestrum?");
    EXPECT_EQ(messages.size(), 2);
    expectAskedOnceAndEverythingSaved();
}

TEST_F(LiveReadingsAtTheEndTest, NoDropsTheReadingsWithoutTheSaveDialog)
{
    ASSERT_TRUE(disconnect(false, MsgBoxStyle::IDNO)) << messages.join('\n').toStdString();
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
    EXPECT_TRUE(saveTitles.isEmpty());
    EXPECT_FALSE(QFile::exists(savedFile));
    EXPECT_FALSE(FormMeterGraph->isVisible());
}

// Readings the user saved are not asked about again; a reading taken after the save is.
TEST_F(LiveReadingsAtTheEndTest, OnlyReadingsTakenSinceTheLastSaveAreAskedAbout)
{
    FormMain->MeterTimer->setInterval(60 * 60 * 1000); // no further reading during the test
    ASSERT_TRUE(spinUntil([] { return !FormComms->Link.ThreadRunning(); }));
    FormMeterGraph->SpeedButtonSaveDAT->click();
    ASSERT_TRUE(QFile::exists(savedFile));
    EXPECT_FALSE(FormMeterGraph->HoldsUnsavedReadings());

    const int saved = FormMeterGraph->Graph.ReadingCount;
    MarlotModel->QueueCommand('H', 0, nullptr, true);
    ASSERT_TRUE(spinUntil([saved] { return FormMeterGraph->Graph.ReadingCount > saved; }));
    EXPECT_TRUE(FormMeterGraph->HoldsUnsavedReadings());
    ASSERT_TRUE(disconnect(false, MsgBoxStyle::IDNO));
    EXPECT_EQ(messages, QStringList{UnsavedReadingsQuestion});
}

} // namespace
