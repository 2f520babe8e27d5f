/*
 * Gives each summary test a fresh TFormDATView under the English (UK) default locale, and builds
 * DAT files from plain channels, a time channel and runs. show writes such a file and loads it
 * into the window through ShowSummary, with the fixture's owner and progress bar. TearDown
 * destroys the window first, then expects no fill thread to remain, and restores the C locale
 * before the base class tears down.
 */
#include "SummaryWindowTest.h"

#include "kestrum/data/FillDataGrid.h"
#include "platform/ui/CellGridModel.h"

#include <QLocale>

using namespace datbuilder;

void SummaryWindowTest::SetUp()
{
    DatModelTest::SetUp();
    // The window's dates follow this default locale, day first, as in the times the pages test
    // expects.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    window = std::make_unique<TFormDATView>();
}

void SummaryWindowTest::TearDown()
{
    // The window is destroyed before FillThread is checked, so the check sees the state after the
    // window has gone.
    window.reset();
    EXPECT_EQ(FillThread, nullptr);
    QLocale::setDefault(QLocale::c());
    DatModelTest::TearDown();
}

ChannelRecord SummaryWindowTest::plainChannel(uint8_t number)
{
    ChannelRecord channel;
    channel.number = number;
    channel.decimal = 0;
    channel.span = 100;
    channel.min = 0;
    channel.maxVal = 100;
    return channel;
}

ChannelRecord SummaryWindowTest::timeChannel(uint8_t number)
{
    ChannelRecord channel;
    channel.number = number;
    channel.type = 'F';
    channel.decimal = 0;
    channel.span = 0xFD20;
    channel.min = 0;
    channel.maxVal = 0xFD20;
    channel.units = "secs  ";
    return channel;
}

RunRecord SummaryWindowTest::minuteRun(const std::vector<uint16_t>& readings)
{
    RunRecord run;
    run.readings = readings;
    return run;
}

DatFile SummaryWindowTest::plainFile(int channels, std::vector<RunRecord> runs)
{
    DatFile file;
    for (int number = 0; number < channels; ++number)
        file.channels.push_back(plainChannel(uint8_t(number)));
    file.runs = std::move(runs);
    return file;
}

QString SummaryWindowTest::show(const DatFile& file, const QString& name, int run, platform::DayTime windowStart,
                                platform::DayTime windowEnd)
{
    const QString path = writeDat(file, name);
    // A run of 0 with both times 0 shows the whole of the first run.
    window->ShowSummary(path, &owner, &owner, run, &progressBar, windowEnd, windowStart);
    return path;
}

QString SummaryWindowTest::stat(int column, int row) const { return window->StatsCells->cell(column, row); }

platform::DayTime SummaryWindowTest::at(int hour, int minute, int second, int msec)
{
    // Adds the time of day to the day that minuteRun starts on; for example at(12, 0, 5) is
    // 12:00:05 on that day.
    return platform::encodeDate(2024, 6, 1) + platform::encodeTime(hour, minute, second, msec);
}
