// The meter window offscreen over a logger model filled by hand: where the tiles go, which tiles show lamps,
// the meter log, the alarm sound, renaming, the pulse-count reset and the kept settings.

#include "FileSizeLimit.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/LinkSettings.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"
#include "platform/ui/SoundSink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cstring>
#include <memory>

namespace {

// CountingSink turns each sound call into a line of the shared list, so a test can compare the
// exact order of beeps, opens and plays; it always reports output present and every open as
// succeeding.
class CountingSink : public platform::ui::SoundSink {
public:
    // Holds only a reference: the list is the fixture's sounds member, and TearDown clears the
    // factory after the base teardown.
    explicit CountingSink(QStringList& log) : log_(log) {}
    void beep() override { log_ << "beep"; }
    bool outputPresent() const override { return true; }
    bool open(const QString& file) override
    {
        // Only the file name is logged, not the folder, so expectations do not depend on where the
        // temporary file was written.
        log_ << "open " + QFileInfo(file).fileName();
        return true;
    }
    void play() override { log_ << "play"; }

private:
    QStringList& log_;
};

class MeterWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The sink factory is installed before the base fixture sets up, so a sink made while the
        // windows are built also logs into sounds.
        platform::ui::setSoundSinkFactoryForTesting([this] { return std::make_unique<CountingSink>(sounds); });
        MainWindowFixture::SetUp();
        // A fixed clock gives every meter log line the same time stamp, as the log test expects.
        platform::setClockForTesting([] { return platform::encodeDateTime({2026, 3, 15, 9, 5, 30, 0}); });
        // The C locale makes numbers print with a dot, as in "30.0" and "25.00".
        QLocale::setDefault(QLocale::c());
        // Six channels, the last the time channel: a temperature range, an engineering-unit range, one
        // channel off, a second temperature and an event channel.
        MarlotModel->NoChannels = 6;
        // NoChannels is set first so the tables are sized for six channels.
        MarlotModel->AllocTables();
        RangeInfoStruct& temperature = MarlotModel->Ranges[2];
        // On this range the tests read raw 2000 as 30.0, 2100 as 32.5 and 4001 as Invalid.
        temperature = {34, 1, 1000, -200, 4000, "'C", 1};
        // The log heading expects this byte followed by C as the unit of both temperature
        // channels.
        temperature.Units[0] = char(0xB0);
        MarlotModel->Ranges[13] = {RangeTypeBinary, 0, 255, 0, 255, "", 1};
        MarlotModel->Ranges[70] = {RangeTypeElapsedTime, 0, 60000, 0, 60000, "s", 1};
        // Per-channel range numbers: channel 2 gets range 0 and is the one not in use, channel 4
        // the binary event range and channel 5 the elapsed-time range of the time channel.
        const uint8_t ranges[] = {2, 1, 0, 2, 13, 70};
        for (int channel = 0; channel < 6; ++channel) {
            channelmodel& model = MarlotModel->Channels[channel];
            model.Range = ranges[channel];
            model.Ident = QString("Input %1").arg(channel + 1);
        }
        channelmodel& pressure = MarlotModel->Channels[1];
        // Engineering units on channel 1: raw 2000 reads 25.00 bar and raw 4000 reads 50.00, two
        // decimals.
        pressure.EUDecimal = 2;
        pressure.EUSpan = 5000;
        pressure.EUMaxVal = 4000;
        std::strcpy(pressure.EUUnits, "bar");
        // Tiles are built from the model, so this must follow all the channel setup above.
        FormMetering->CreateMeters();
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        platform::ui::setSoundSinkFactoryForTesting({});
        platform::setClockForTesting({});
    }

    // Assigns raw meter values to channels from 0 in order; channels past the end of the list keep
    // their old values, so the time channel is never set by these lists.
    void readings(std::initializer_list<uint16_t> values)
    {
        int channel = 0;
        for (uint16_t value : values)
            MarlotModel->Channels[channel++].MeterValue = value;
    }

    // Position of the channel's tile, as compared against the expected layout points.
    static QPoint at(int channel) { return FormMetering->Tile(channel)->pos(); }

    QStringList sounds;
};

TEST_F(MeterWindowTest, TilesFillRowsAndGroupsStartRowsOfTheirOwn)
{
    FormMetering->resize(720, 400); // four 170-pixel tiles to a row
    FormMetering->show();
    EXPECT_EQ(FormMetering->Tile(5), nullptr) << "the time channel has no tile";
    // Columns step 175 pixels from a 5-pixel margin, and the hidden channel 2 takes no slot, so
    // channel 3 follows channel 1 at 355.
    EXPECT_EQ(at(0), QPoint(5, 5));
    EXPECT_EQ(at(1), QPoint(180, 5));
    EXPECT_TRUE(FormMetering->Tile(2)->isHidden()) << "a channel not in use";
    EXPECT_EQ(at(3), QPoint(355, 5));
    EXPECT_EQ(at(4), QPoint(530, 5));

    // Channels 0 and 1 share group 0, channel 2 alone is group 1, channel 3 group 2 and channel 4
    // group 12.
    const int groups[] = {0, 0, 1, 2, 12};
    for (int channel = 0; channel < 5; ++channel)
        MarlotModel->Channels[channel].MeterGroup = groups[channel];
    FormMetering->MetersGrouped = true;
    FormMetering->ArrangeMeters();
    EXPECT_EQ(at(0), QPoint(5, 5));
    EXPECT_EQ(at(1), QPoint(180, 5));
    // Rows are 80 pixels apart: group 0 at 5, the row of group 1 at 85 although its only channel
    // is hidden, then group 2 at 165.
    EXPECT_EQ(at(3), QPoint(5, 165)) << "a group with no channel in use still takes a row";
    EXPECT_EQ(at(4), QPoint(5, 245)) << "a group beyond J is laid out as J";

    // Still grouped: channels 0 and 1 share group 0, so at this width channel 1 wraps to the next
    // row at 85.
    FormMetering->resize(150, 400); // narrower than a tile: still one to a row
    EXPECT_EQ(at(1), QPoint(5, 85));
}

TEST_F(MeterWindowTest, EventChannelsShowLampsBesideEveryStyle)
{
    const std::pair<int, TMeterStyle> expected[] = {
        {0, msHorizontalDigital}, {1, msHorizontalDigital}, {3, msVerticalDigital}, {4, msVerticalDigital}};
    // The first of each pair is the window style index, the second the style the event channel 4
    // must take; style 2 is not checked.
    for (const auto& [style, lamps] : expected) {
        FormMetering->MeterStyle = style;
        FormMetering->ApplyStyles();
        EXPECT_EQ(FormMetering->Meter(4)->MeterStyle(), lamps) << style;
    }
    // The loop leaves style 4 chosen, which an input channel shows as vertical digital.
    EXPECT_EQ(FormMetering->Meter(0)->MeterStyle(), msVerticalDigital) << "an input keeps the chosen style";
    // The menu action sets the input meters' style directly, without going through MeterStyle.
    FormMetering->HorizontalBar1Click();
    EXPECT_EQ(FormMetering->Meter(0)->MeterStyle(), msHorizontalBar);
    EXPECT_EQ(FormMetering->Tile(0)->size(), FormMetering->Tile(4)->size()) << "lamp tiles share the size";
}

TEST_F(MeterWindowTest, MeterLogHasItsHeadingAndALinePerRefresh)
{
    FormMetering->LogValues = true;
    // Opening for writing empties any earlier log, so the read below starts at the heading.
    QFile(TFormMetering::MeterLogPath()).open(QIODevice::WriteOnly); // an old log is emptied
    FormMetering->Metering = true;
    FormMetering->show();
    // Channel 3 gets the open code and prints "Open"; the unused channel 2 and the time channel
    // have no log columns, so the heading lists channels 1, 2, 4 and 5.
    readings({2000, 2000, 0, TMeter::CodeOpen, 5});
    FormMetering->UpdateMeters();
    // 4001 is past the top of the temperature range and prints Invalid, while 4000 is the top of
    // channel 1 and prints 50.00.
    readings({4001, 4000, 0, 2100, 5});
    FormMetering->UpdateMeters();

    QFile log(TFormMetering::MeterLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().toStdString(), std::string("Date/Time\tChan 1\tChan 2\tChan 4\tChan 5\r\n"
                                        "\t\xB0" "C\tbar\t\xB0" "C\t\r\n"
                                        "15 Mar 2026 09:05:30\t30.0\t25.00\tOpen\t5\r\n"
                                        "15 Mar 2026 09:05:30\tInvalid\t50.00\t32.5\t5\r\n"));
    EXPECT_EQ(FormMetering->NameLabel(0)->text(), "Input 1");
    EXPECT_TRUE(messages.isEmpty());
}

// A log that cannot be made or written is told once with the file and the reason, not at every refresh, and the
// meters go on; once the disk has room again the log says which readings it misses. Each refresh is a second
// later than the one before.
TEST_F(MeterWindowTest, LogFailuresAreToldOnceAndTheGapIsMarkedWhenWritingResumes)
{
    // The counter is shared so the clock, the refresh helper and the message answerer all see the
    // same second; 70 seconds encodes as 09:06:10.
    auto second = std::make_shared<int>(30);
    platform::setClockForTesting([second] { return platform::encodeDateTime({2026, 3, 15, 9, 5 + *second / 60, *second % 60, 0}); });
    const auto refresh = [second] {
        ++*second;
        FormMetering->UpdateMeters();
    };
    // Each message shown is recorded and moves the clock on ten seconds, which is what widens the
    // gaps below.
    TMsgBox::setAnswererForTesting([this, second](const QString& text, const QString&, int) {
        messages << text;
        *second += 10; // the box is read for a while: the gap starts with the reading it told of
        return MsgBoxStyle::IDOK;
    });
    const QString path = TFormMetering::MeterLogPath();
    QFile::remove(path);
    FormMetering->LogValues = true;
    readings({2000, 2000, 0, 2000, 5});
    const std::string heading = "Date/Time\tChan 1\tChan 2\tChan 4\tChan 5\r\n\t\xB0" "C\tbar\t\xB0" "C\t\r\n";
    const auto logText = [&path] {
        QFile log(path);
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string("(no log)");
    };

    {
        // The file size limit holds only inside these braces; it is lifted when disk is destroyed.
        const FileSizeLimit disk(0); // the program folder is full before the log exists
        FormMetering->show();
        refresh();
        refresh();
    }
    // Two failing refreshes yield one message, and the meter still shows the value read.
    EXPECT_EQ(messages, QStringList{"Unable to create Meter log \"" + path + "\". File too large"});
    EXPECT_EQ(FormMetering->Meter(0)->DisplayedValue(), "30.0");
    refresh();
    // After the first block the clock stands at 42; this refresh at 43 writes the heading, a gap
    // line for 41 to 42 and the reading.
    EXPECT_EQ(logText(), heading + "Readings not written from 15 Mar 2026 09:05:41 to 15 Mar 2026 09:05:42\r\n"
                                   "15 Mar 2026 09:05:43\t30.0\t25.00\t30.0\t5\r\n");

    messages.clear();
    const std::string kept = logText();
    {
        // The limit equals the log's present size, so the log exists but cannot grow and its text
        // stays as kept.
        const FileSizeLimit disk(rlim_t(kept.size())); // then full with the log made
        refresh();
        refresh();
    }
    EXPECT_EQ(messages, QStringList{"Cannot write to Meter log \"" + path + "\". File too large"});
    EXPECT_EQ(logText(), kept);
    refresh();
    // Trace: refresh at 44 fails and the message adds 10, the next refresh is at 55, so the gap
    // runs 44 to 55 and writing resumes at 56.
    EXPECT_EQ(logText(), kept + "Readings not written from 15 Mar 2026 09:05:44 to 15 Mar 2026 09:05:55\r\n"
                                "15 Mar 2026 09:05:56\t30.0\t25.00\t30.0\t5\r\n");

    messages.clear();
    {
        const FileSizeLimit disk(0); // the log is gone and cannot be made again
        // The log is removed while creation is blocked, so the next refresh must create it again,
        // heading included.
        QFile::remove(path);
        refresh();
        refresh();
    }
    EXPECT_EQ(messages, QStringList{"Unable to create Meter log \"" + path + "\". File too large"});
    refresh();
    // Refresh at 57 fails, the message moves the clock to 67, the second refresh is at 68
    // (09:06:08), and the log is remade at 69.
    EXPECT_EQ(logText(), heading + "Readings not written from 15 Mar 2026 09:05:57 to 15 Mar 2026 09:06:08\r\n"
                                   "15 Mar 2026 09:06:09\t30.0\t25.00\t30.0\t5\r\n");
}

TEST_F(MeterWindowTest, EachChannelInAlarmSoundsAtEachRefresh)
{
    MarlotModel->AlarmType = 2;
    for (int channel : {0, 1, 3}) {
        // Three channels get a high alarm at 3000, and the readings of 3500 put all three in alarm
        // in one refresh.
        MarlotModel->Channels[channel].HighSet = 1;
        MarlotModel->Channels[channel].HighStart = 3000;
    }
    FormMetering->MakeSoundDuringAlarm = true;
    readings({3500, 3500, 0, 3500, 5});
    FormMetering->UpdateMeters();
    EXPECT_EQ(sounds, QStringList({"beep", "beep", "beep"})) << "no sound file: the beep";

    const QString wave = testing_env::writeTempFile("alarm.wav", "RIFF");
    FormMetering->AlarmSound = wave;
    sounds.clear();
    // The sound file is opened once; each of the three channels in alarm then plays it.
    FormMetering->OpenAlarmSound();
    FormMetering->UpdateMeters();
    EXPECT_EQ(sounds, QStringList({"open alarm.wav", "play", "play", "play"}));

    MarlotModel->AlarmType = 6; // a scheme the meters do not evaluate
    sounds.clear();
    FormMetering->UpdateMeters();
    EXPECT_TRUE(sounds.isEmpty());
    EXPECT_FALSE(FormMetering->Meter(0)->InAlarm());
}

TEST_F(MeterWindowTest, RenamingInPlaceChangesTheChannelsName)
{
    FormMetering->show();
    QLabel* name = FormMetering->NameLabel(3);
    auto press = [](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(FormMetering->EditLabel, &event);
    };
    FormMetering->StartLabelEdit(name);
    EXPECT_TRUE(name->isHidden());
    // Return with an empty name keeps the old name but still ends the edit and shows the label
    // again.
    FormMetering->EditLabel->setText("");
    press(Qt::Key_Return);
    EXPECT_EQ(MarlotModel->Channels[3].Ident, "Input 4") << "an empty name keeps the old one";
    EXPECT_FALSE(name->isHidden());

    FormMetering->StartLabelEdit(name);
    FormMetering->EditLabel->setText("Boiler");
    // Escape drops the typed name, leaving the label as it was.
    press(Qt::Key_Escape);
    EXPECT_EQ(name->text(), "Input 4");

    FormMetering->StartLabelEdit(name);
    FormMetering->EditLabel->setText("Boiler");
    press(Qt::Key_Return);
    EXPECT_EQ(name->text(), "Boiler");
    EXPECT_EQ(MarlotModel->Channels[3].Ident, "Boiler");
    EXPECT_TRUE(FormMetering->EditLabel->isHidden());
}

TEST_F(MeterWindowTest, TheOpenChannelSetupWindowShowsValuesAndNewNames)
{
    readings({2000, 2000, 0, TMeter::CodeHigh, 5});
    FormMetering->UpdateMeters();
    FormChannels->FillGrid();
    FormChannels->show();
    TChannelGrid& grid = *FormChannels->GridChannels;
    // A stale text in the unused channel's row must be cleared by the next refresh.
    grid.SetCell(5, 3, "stale");
    FormMetering->UpdateMeters();
    EXPECT_EQ(grid.Cells(5, 1), "30.0");
    EXPECT_EQ(grid.Cells(5, 3), "") << "a channel not in use";
    EXPECT_EQ(grid.Cells(5, 4), "High");
    FormMetering->show();
    FormMetering->StartLabelEdit(FormMetering->NameLabel(0));
    FormMetering->EditLabel->setText("Boiler");
    // The key handler is called directly here rather than through a key event.
    FormMetering->EditLabelKeyPress(Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 1), "Boiler");
}

TEST_F(MeterWindowTest, PulseCountsAreResetOnlyWhileTheLoggerIsNotLogging)
{
    // Only these two log status values are checked: '3' disables the menu item and '1' enables it.
    MarlotModel->LogStatus = '3';
    FormMetering->PopupMenuMeterPopup();
    EXPECT_FALSE(FormMetering->ResetPulseCount1->isEnabled());
    MarlotModel->LogStatus = '1';
    FormMetering->PopupMenuMeterPopup();
    EXPECT_TRUE(FormMetering->ResetPulseCount1->isEnabled());
}

TEST_F(MeterWindowTest, SettingsAreKeptAtCloseAndAtTheEnd)
{
    FormMetering->MeterStyle = 3;
    FormMetering->LogValues = true;
    FormMetering->MetersGrouped = true;
    FormMetering->ResetPulse = true;
    FormMetering->AlarmSound = "alarm.wav";
    FormMetering->MakeSoundDuringAlarm = true;
    FormMetering->show();
    FormMetering->close();
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(LinkSettings::Key));
        EXPECT_EQ(registry.readInteger("MeterStyle"), 3);
        EXPECT_TRUE(registry.readBool("ResetPulse"));
        // Closing writes MeterStyle and ResetPulse among others but not LogValues or
        // MetersGrouped, which are written only at FormDestroy.
        EXPECT_FALSE(registry.valueExists("LogValues")) << "closing keeps six values";
        EXPECT_FALSE(registry.valueExists("MetersGrouped"));
        ASSERT_TRUE(registry.openKeyReadOnly("\\Software\\Corvane\\Kestrum\\Positions"));
        EXPECT_TRUE(registry.valueExists("MeterFormWidth"));
    }
    // Style 7 is out of range and FormDestroy stores it as 0.
    FormMetering->MeterStyle = 7;
    FormMetering->FormDestroy();
    {
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(LinkSettings::Key));
        EXPECT_EQ(registry.readInteger("MeterStyle", -1), 0) << "a style beyond the five is kept as the first";
        EXPECT_TRUE(registry.readBool("LogValues"));
        EXPECT_TRUE(registry.readBool("MetersGrouped"));
        // With the saved sound name deleted, a new window reads MakeSoundDuringAlarm as false
        // although true was saved.
        ASSERT_TRUE(registry.deleteValue("AlarmSound"));
    }
    TFormMetering reread;
    EXPECT_EQ(reread.MeterStyle, 0);
    EXPECT_TRUE(reread.MetersGrouped);
    EXPECT_FALSE(reread.MakeSoundDuringAlarm) << "no sound named: no sound in alarm";
}

} // namespace
