/*
 * Tests the TMarlot logger model apart from its link. It covers settings kept under
 * MarlotSettings::Key, which a model reads when built and writes back when destroyed, and the
 * resetting and sizing of its tables. It also covers the static helpers that turn reply and
 * command text, years, times and dates into fields, and the requests sent through a
 * FakeMarlotHost. Timer tests call restart and stop methods from other threads, then spin the
 * event loop until the main thread has acted. MarlotModelTest deletes the settings key before each
 * test so every model starts from defaults.
 */
#include "kestrum/link/TMarlot.h"
#include "FakeMarlotHost.h"
#include "TestEnvironment.h"
#include "platform/DayTime.h"
#include "platform/Registry.h"

#include <QTimer>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Removes the whole settings key, so the next model built finds no stored values.
void deleteSettingsKey()
{
    platform::Registry registry;
    registry.deleteKey(MarlotSettings::Key);
}

// One hour in milliseconds, for timer intervals.
constexpr int HourMs = 3600 * 1000;

class MarlotModelTest : public ::testing::Test {
protected:
    void SetUp() override { deleteSettingsKey(); }
};

} // namespace

TEST_F(MarlotModelTest, SettingsTakeTheirDefaultsWhenKeyOrValuesAreMissing)
{
    // A missing key and a key holding only an unrelated value must both give the defaults: network
    // off, refresh every 30000 ms, battery check off, warning level 6.0.
    for (const bool keyExists : {false, true}) {
        SCOPED_TRACE(keyExists ? "key without values" : "no key");
        deleteSettingsKey();
        if (keyExists) {
            platform::Registry registry;
            registry.openKey(MarlotSettings::Key, true);
            registry.writeString("Unrelated", "x");
        }
        auto model = std::make_unique<TMarlot>();
        EXPECT_FALSE(model->Network);
        EXPECT_EQ(model->RefreshTimer->interval(), 30000);
        EXPECT_FALSE(model->CheckBatVolts);
        EXPECT_FLOAT_EQ(model->BatWarningLevel, 6.0f);
        // Destroying the model writes all four settings, so they exist afterwards even though none
        // was changed.
        model.reset();
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(MarlotSettings::Key)); // written back at destruction
        EXPECT_EQ(registry.readInteger("RefreshTimer", -1), 30000);
        EXPECT_TRUE(registry.valueExists("Network"));
        EXPECT_TRUE(registry.valueExists("CheckBatVolts"));
        EXPECT_DOUBLE_EQ(registry.readFloat("BatWarningLevel", -1), 6.0);
    }
}

TEST_F(MarlotModelTest, SettingsRoundTrip)
{
    {
        // The inner scope ends this model, whose destructor stores the changed settings for the
        // next model to read.
        TMarlot model;
        model.Network = 1;
        model.RefreshTimer->setInterval(45000);
        model.CheckBatVolts = 1;
        model.BatWarningLevel = 5.5f;
    }
    TMarlot model;
    EXPECT_TRUE(model.Network);
    EXPECT_EQ(model.RefreshTimer->interval(), 45000);
    EXPECT_TRUE(model.CheckBatVolts);
    EXPECT_FLOAT_EQ(model.BatWarningLevel, 5.5f);
}

// A new model has no tables, zero times and flags, an idle refresh timer and no awake state.
TEST_F(MarlotModelTest, ConstructionLeavesAnEmptyModelAndIdleTimers)
{
    TMarlot model;
    EXPECT_EQ(model.Name, "Unknown"); // reset
    EXPECT_EQ(model.Channels, nullptr);
    EXPECT_EQ(model.Transmitters, nullptr);
    EXPECT_EQ(model.RealTime, 0.0);
    EXPECT_EQ(model.StartDate, 0.0);
    EXPECT_EQ(model.SetupModified, 0);
    EXPECT_EQ(model.FindingMemorySize, 0);
    EXPECT_FALSE(model.RefreshTimer->isActive());
    EXPECT_FALSE(model.IsAwake());
}

// ResetModel clears the ranges, alarm programs, identity, alarm and memory fields. It leaves the
// channel table, LogStatus, RunCount and SetupModified as they were.
TEST_F(MarlotModelTest, ResetModelClearsTheLoggerButKeepsTheChannelTable)
{
    TMarlot model;
    model.NoChannels = 3;
    model.AllocTables();
    model.Channels[1].Range = 5;
    model.Channels[1].Ident = "Freezer";
    for (RangeInfoStruct& range : model.Ranges)
        range = {34, 1, 1000, -200, 4000, "degC", 1};
    for (AlarmProgramStruct& program : model.AlarmPrograms)
        program = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 1};
    model.LastRange = 40;
    model.FirstRange = 2;
    model.Name = "Cold store";
    model.TotalMemory = 64000;
    std::strcpy(model.SerialNo, "K10512-0345");
    model.IdentsEdited = model.AlarmsAvailable = 1;
    model.AlarmType = 5;
    model.FastDigits = 3;
    model.FastLogging = 1;
    model.MultiBlockState = 2;
    model.FindingMemorySize = 1;
    model.MemoryInUse = model.MemoryUsed = model.MemoryFree = 100;
    model.LogStatus = '3';
    model.RunCount = 4;
    model.SetupModified = 1;

    model.ResetModel();

    for (const RangeInfoStruct& range : model.Ranges) {
        EXPECT_EQ(range.Type, 0);
        EXPECT_EQ(range.Decimal, 0);
        EXPECT_EQ(range.Span, 0);
        EXPECT_EQ(range.Min, 0);
        EXPECT_EQ(range.MaxVal, 0);
        EXPECT_EQ(range.Units[0], '\0');
        EXPECT_EQ(range.Read, 0);
    }
    for (const AlarmProgramStruct& program : model.AlarmPrograms)
        EXPECT_TRUE(program == AlarmProgramStruct{});
    EXPECT_EQ(model.NoChannels, 0);
    EXPECT_EQ(model.LastRange, 0);
    EXPECT_EQ(model.FirstRange, 100); // above LastRange: a loop from FirstRange to LastRange does nothing
    EXPECT_EQ(model.Name, "Unknown");
    EXPECT_EQ(model.TotalMemory, 0);
    EXPECT_STREQ(model.SerialNo, "");
    EXPECT_EQ(model.IdentsEdited, 0);
    EXPECT_EQ(model.AlarmsAvailable, 0);
    EXPECT_EQ(model.AlarmType, 0);
    EXPECT_EQ(model.FastDigits, 0);
    EXPECT_EQ(model.FastLogging, 0);
    EXPECT_EQ(model.MultiBlockState, 0);
    EXPECT_EQ(model.FindingMemorySize, 0);
    EXPECT_EQ(model.MemoryInUse, 0);
    EXPECT_EQ(model.MemoryUsed, 0);
    EXPECT_EQ(model.MemoryFree, 0);

    ASSERT_NE(model.Channels, nullptr);
    EXPECT_EQ(model.Channels[1].Range, 5);
    EXPECT_EQ(model.Channels[1].Ident, "Freezer");
    EXPECT_EQ(model.LogStatus, '3');
    EXPECT_EQ(model.RunCount, 4);
    EXPECT_EQ(model.SetupModified, 1);
}

// NoChannels 130 is cut to 125, and both tables come back zero-filled.
TEST_F(MarlotModelTest, AllocTablesCapsAtMaxChannelsAndZeroFills)
{
    TMarlot model;
    model.NoChannels = 130;
    model.AllocTables();
    EXPECT_EQ(model.NoChannels, 125);
    ASSERT_NE(model.Channels, nullptr);
    ASSERT_NE(model.Transmitters, nullptr);
    for (int i = 0; i < 125; ++i) {
        EXPECT_EQ(model.Channels[i].Range, 0);
        EXPECT_EQ(model.Channels[i].HighStart, 0);
        EXPECT_TRUE(model.Channels[i].Ident.isEmpty());
        EXPECT_EQ(model.Transmitters[i].TxId, 0u);
    }

    model.Channels[0].Range = 2;
    model.Channels[7].Range = 1;
    // CountUsedChannels counts channels whose Range is not 0, so channels 0 and 7 give 2.
    model.CountUsedChannels();
    EXPECT_EQ(model.UsedChans, 2);

    model.NoChannels = 8;
    model.AllocTables(); // a second allocation replaces the tables
    model.CountUsedChannels();
    EXPECT_EQ(model.UsedChans, 0);

    // FreeTables nulls both pointers and may be called again; counting with no table gives 0.
    model.FreeTables();
    EXPECT_EQ(model.Channels, nullptr);
    EXPECT_EQ(model.Transmitters, nullptr);
    model.FreeTables();
    model.CountUsedChannels();
    EXPECT_EQ(model.UsedChans, 0);
}

// 0xFFFF is the unset alarm value only for alarm type 1; every other type uses 0xFFA3, the Unset
// marker.
TEST_F(MarlotModelTest, AlarmUnsetValueAndEffectiveInterval)
{
    TMarlot model;
    for (int alarmType : {0, 1, 2, 3, 5, 6})
    {
        model.AlarmType = uint8_t(alarmType);
        EXPECT_EQ(model.AlarmUnsetValue(), alarmType == 1 ? 0xFFFF : 0xFFA3) << alarmType;
    }
    // A ScanInt of 0 falls back to LogInt; a non-zero ScanInt, here 0.25 against 0.5, is the one
    // used.
    model.LogInt = 0.5;
    model.ScanInt = 0;
    EXPECT_EQ(model.EffectiveInterval(), 0.5);
    model.ScanInt = 0.25;
    EXPECT_EQ(model.EffectiveInterval(), 0.25);
}

// CopyReplyText copies six characters, drops trailing blanks and writes a terminator, so seven
// bytes are needed. With the flag set, an apostrophe becomes the degree sign 0xB0; blanks inside
// the text stay.
TEST(MarlotTextFields, CopyReplyTextTurnsApostrophesAndCutsTrailingBlanks)
{
    struct Case {
        const char* source;
        bool degree;
        const char* text;
    };
    const Case cases[] = {
        {"      ", true, ""},
        {"'C    ", true, "\xB0" "C"},
        {"'C    ", false, "'C"},
        {"m s  x", false, "m s  x"},
    };
    for (const Case& c : cases) {
        char destination[7];
        // Filling with '#' shows that the terminator lands right after the last kept character.
        std::memset(destination, '#', sizeof destination);
        TMarlot::CopyReplyText(6, destination, c.source, c.degree);
        EXPECT_STREQ(destination, c.text) << c.source;
    }
}

// CopyCommandText fills exactly six bytes, padding with blanks or cutting longer text. It turns
// the degree sign into an apostrophe and leaves the bytes past six untouched.
TEST(MarlotTextFields, CopyCommandTextPadsWithBlanksAndWritesNoTerminator)
{
    char field[8];
    std::memset(field, '#', sizeof field);
    TMarlot::CopyCommandText(6, field, "C");
    EXPECT_EQ(std::string(field, 8), "C     ##");
    TMarlot::CopyCommandText(6, field, "\xB0" "C");
    EXPECT_EQ(std::string(field, 8), "'C    ##");
    TMarlot::CopyCommandText(6, field, "Celsius");
    EXPECT_EQ(std::string(field, 8), "Celsiu##");
}

TEST(MarlotTextFields, Years)
{
    // Two-digit years 0 to 90 map to 2000 to 2090, and 91 to 99 map to 1991 to 1999.
    const std::pair<int, int> fourDigits[] = {{0, 2000}, {5, 2005}, {90, 2090}, {91, 1991}, {99, 1999}};
    for (const auto& [year, full] : fourDigits)
        EXPECT_EQ(TMarlot::FourDigitYear(year), full) << year;
    // TwoDigitYear keeps the last two digits, so 100 gives 0 and 7 stays 7.
    const std::pair<int, int> twoDigits[] = {{2005, 5}, {1999, 99}, {99, 99}, {100, 0}, {7, 7}};
    for (const auto& [year, shortYear] : twoDigits)
        EXPECT_EQ(TMarlot::TwoDigitYear(year), shortYear) << year;
}

// Times are hh:mm:ss and dates dd/mm/yy with the two-digit year pivot; only the digits and their
// ranges are checked.
TEST(MarlotTextFields, TimeAndDateFields)
{
    double value = -1;
    EXPECT_TRUE(TMarlot::ParseTimeField("12:34:56", value));
    EXPECT_DOUBLE_EQ(value, platform::encodeTime(12, 34, 56));
    EXPECT_TRUE(TMarlot::ParseDateField("29/02/00", value));
    EXPECT_DOUBLE_EQ(value, platform::encodeDate(2000, 2, 29));
    EXPECT_TRUE(TMarlot::ParseDateField("15.03.91", value)); // separators are not checked
    EXPECT_DOUBLE_EQ(value, platform::encodeDate(1991, 3, 15));

    // Hours stop at 23 and minutes and seconds at 59, and a blank in a digit place fails. A failed
    // parse leaves value untouched.
    for (const char* bad : {"24:00:00", "12:60:00", "12:00:60", "1a:00:00", " 9:00:00"}) {
        value = -1;
        EXPECT_FALSE(TMarlot::ParseTimeField(bad, value)) << bad;
        EXPECT_EQ(value, -1) << bad;
    }
    // Days are checked against the month, so 29 February passes in 2000 but fails in 2005.
    for (const char* bad : {"31/02/05", "00/01/05", "01/13/05", "29/02/05", "3x/01/05"}) {
        value = -1;
        EXPECT_FALSE(TMarlot::ParseDateField(bad, value)) << bad;
        EXPECT_EQ(value, -1) << bad;
    }
}

// RequestStatus queues 'O' then 'X', each with no payload and length 3, then flushes once.
TEST_F(MarlotModelTest, RequestStatusQueuesStatusAndIdentificationThenFlushes)
{
    TMarlot model;
    FakeMarlotHost host;
    model.SetHost(&host);
    model.RequestStatus();
    ASSERT_EQ(host.commands.size(), 2u);
    EXPECT_EQ(host.commands[0].letter, 'O');
    EXPECT_EQ(host.commands[0].length, 3);
    EXPECT_EQ(host.commands[1].letter, 'X');
    EXPECT_EQ(host.commands[1].length, 3);
    EXPECT_EQ(host.flushes, 1);

    const uint8_t data[] = {'V'};
    // With the last argument false the command is only queued: its length is 1 + 3 = 4 and no new
    // flush follows.
    model.QueueCommand('$', 1, data, false);
    EXPECT_EQ(host.commands.back().length, 4);
    EXPECT_EQ(host.commands.back().data, QByteArray("V"));
    EXPECT_EQ(host.flushes, 1);
}

TEST_F(MarlotModelTest, RefreshWaitsWhileHeldBackAndThenAsksForStatus)
{
    TMarlot model;
    FakeMarlotHost host;
    model.SetHost(&host);
    model.RefreshTimer->start();

    host.holdRefresh = true; // a download has its file open
    // While the host holds refresh back, a tick sends nothing and leaves the timer running for
    // another try. The next tick sends the status request and stops the timer.
    model.RefreshTimerTimer();
    EXPECT_TRUE(model.RefreshTimer->isActive());
    EXPECT_TRUE(host.commands.empty());

    host.holdRefresh = false;
    model.RefreshTimerTimer();
    EXPECT_FALSE(model.RefreshTimer->isActive());
    ASSERT_EQ(host.commands.size(), 2u);
    EXPECT_EQ(host.commands[0].letter, 'O');
}

TEST_F(MarlotModelTest, CommsThreadRestartsTheRefreshTimerThroughTheMainThread)
{
    {
        platform::Registry registry;
        registry.openKey(MarlotSettings::Key, true);
        // A 20 ms interval makes the restarted timer fire within the spin.
        registry.writeInteger("RefreshTimer", 20);
    }
    TMarlot model;
    FakeMarlotHost host;
    model.SetHost(&host);
    // The restart comes from a thread with no event loop, so the commands only appear once
    // spinUntil runs the main thread's events.
    std::thread([&model] { model.RestartRefreshTimer(); }).join();
    ASSERT_TRUE(testing_env::spinUntil([&] { return host.commands.size() == 2; }));
    EXPECT_FALSE(model.RefreshTimer->isActive()); // one request per restart
}

TEST_F(MarlotModelTest, AwakeStateRunsOutAndShowsAsleep)
{
    TMarlot model;
    FakeMarlotHost host;
    model.SetHost(&host);
    model.SetAwakeInterval(HourMs); // stays awake however long the thread takes to end

    std::thread([&model] { model.RestartAwakeTimer(); }).join();
    // RestartAwakeTimer marks the model awake itself, before its timer has started on the main
    // thread.
    EXPECT_TRUE(model.IsAwake()); // at once, without the event loop

    model.SetAwakeInterval(30);
    std::thread([&model] { model.RestartAwakeTimer(); }).join();
    // When the 30 ms awake timer runs out, the model writes "Marlot asleep" to panel 2 and is no
    // longer awake.
    ASSERT_TRUE(testing_env::spinUntil([&] { return host.panels.contains(2); }));
    EXPECT_EQ(host.panels[2], "Marlot asleep");
    EXPECT_FALSE(model.IsAwake());

    host.panels.clear();
    model.RestartAwakeTimer();
    // Stopping from another thread clears the awake state at once.
    std::thread([&model] { model.StopAwakeTimer(); }).join();
    EXPECT_FALSE(model.IsAwake());
    // A timer of the same interval started now fires after the awake timer would have.
    bool laterTimerFired = false;
    QTimer::singleShot(30, Qt::PreciseTimer, [&] { laterTimerFired = true; });
    ASSERT_TRUE(testing_env::spinUntil([&] { return laterTimerFired; }));
    EXPECT_FALSE(host.panels.contains(2)); // stopped, not run out: the status text is left to the link
}
