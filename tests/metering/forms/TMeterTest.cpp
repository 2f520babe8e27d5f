// The meter: its texts over ranges and marker codes, the four alarm schemes over reading sequences with a
// pinned clock, and what it paints.

#include "kestrum/metering/forms/TMeter.h"
#include "platform/DayTime.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One row of the range table: a raw reading, the range fields it is scaled with (span, max, min,
// decimals), the three show switches, and the texts DisplayedValue and DisplayedText must give.
// The scaled value works out as min + value * span / max in the last decimal place. For example,
// the first row gives -200 + 2000 * 1000 / 4000 = 300 tenths, shown as "30.0".
struct RangeCase {
    const char* what;
    uint32_t value, span, max;
    int32_t min;
    uint32_t decimals;
    bool showValue, showUnits, showErrors;
    const char* displayedValue;
    const char* displayedText;
};

TEST(TMeterTexts, ReadingsAndCodesOverRanges)
{
    // The rounding rows trace as follows. The second gives -3 + 1 * 1 / 2 = -2.5, shown as "-3".
    // The third gives -200 + 1058 * 5000 / 4000 = 1122.5 tenths, which becomes "112.3". In the
    // "errors hidden" and "no data" rows DisplayedValue keeps the word while DisplayedText is
    // empty. In "units alone" only the text loses the number.
    const std::vector<RangeCase> cases = {
        {"a reading in engineering units", 2000, 1000, 4000, -200, 1, true, true, true, "30.0", "30.0 degC"},
        {"half away from zero", 1, 1, 2, -3, 0, true, false, true, "-3", "-3"},
        {"a half of the last place, as the export shows it", 1058, 5000, 4000, -200, 1, true, false, true, "112.3",
         "112.3"},
        {"units alone", 2000, 1000, 4000, -200, 1, false, true, true, "30.0", "degC"},
        {"above full scale", 4001, 1000, 4000, 0, 2, true, true, true, "Invalid", "Invalid"},
        {"a full scale of zero", 0, 1000, 0, 0, 2, true, true, true, "Invalid", "Invalid"},
        {"errors hidden", 4001, 1000, 4000, 0, 2, true, true, false, "Invalid", ""},
        {"max time", 64800, 1000, 65535, 0, 2, true, true, true, "Max Time", "Max Time"},
        {"high", 65441, 1000, 4000, 0, 2, true, true, true, "High", "High"},
        {"low", 65442, 1000, 4000, 0, 2, true, true, true, "Low", "Low"},
        {"open", 65444, 1000, 4000, 0, 2, true, true, true, "Open", "Open"},
        {"mini start", 65456, 1000, 4000, 0, 2, true, true, true, "Mini Start", "Mini Start"},
        {"no data", 65532, 1000, 4000, 0, 2, true, true, false, "No Data", ""},
        {"the unset code is a number", 65443, 65535, 65535, 0, 0, true, false, true, "65443", "65443"},
    };
    // Each row gets a fresh meter, so no setting or earlier reading carries over from the row
    // before.
    for (const RangeCase& c : cases) {
        TMeter meter;
        meter.SetShowValue(c.showValue);
        meter.SetShowUnits(c.showUnits);
        meter.SetShowErrors(c.showErrors);
        meter.SetRangeUnits("degC");
        meter.SetRangeDecimal(c.decimals);
        meter.SetRangeSpan(c.span);
        meter.SetRangeMin(c.min);
        meter.SetRangeMax(c.max);
        // The reading goes in last, once every range field it is scaled with has been set.
        meter.SetRangeValue(c.value);
        // Streaming c.what names the failing row, since the loop is one test.
        EXPECT_EQ(meter.DisplayedValue(), c.displayedValue) << c.what;
        EXPECT_EQ(meter.DisplayedText(), c.displayedText) << c.what;
    }
}

TEST(TMeterTexts, RangeEndsAndLinkedLabels)
{
    TMeter meter;
    QLabel min, max, units, value;
    meter.SetMinLabel(&min);
    meter.SetMaxLabel(&max);
    meter.SetUnitsLabel(&units);
    meter.SetValueLabel(&value);
    // No range has been set yet, and linking the label alone fills it.
    EXPECT_EQ(min.text(), "No Min") << "a label shows the meter's text as soon as it is linked";
    meter.SetRangeDecimal(1);
    meter.SetRangeMin(-500);
    meter.SetRangeSpan(400);
    meter.SetRangeUnits("bar");
    meter.SetRangeValue(2000);
    // These follow from min -500 and span 400 in tenths: the min end is -500, the max end is -500
    // + 400 = -100, and the reading is -500 + 2000 * 400 / 4000 = -300.
    EXPECT_EQ(min.text(), "-50.0");
    EXPECT_EQ(max.text(), "-10.0");
    EXPECT_EQ(units.text(), "bar");
    EXPECT_EQ(value.text(), "-30.0");
    {
        // The label is destroyed at the end of this block while the meter still has it linked.
        QLabel gone;
        meter.SetValueLabel(&gone);
    }
    meter.SetRangeValue(1000); // a label freed by its owner drops out
    // The meter goes on updating its own text after losing the label: -500 + 1000 * 400 / 4000 =
    // -400 tenths.
    EXPECT_EQ(meter.DisplayedValue(), "-40.0");
}

// ---- Alarms ----

class TMeterAlarms : public ::testing::Test {
protected:
    // The clock is pinned to the fixture's now, so alarm delays are timed by how far run moves it
    // and not by real time. Both alarm signals are counted for the tests to check.
    void SetUp() override
    {
        platform::setClockForTesting([this] { return now; });
        QObject::connect(&meter, &TMeter::OnStartAlarm, [this] { ++starts; });
        QObject::connect(&meter, &TMeter::OnEndAlarm, [this] { ++ends; });
        // The max of 4000 keeps every reading used here in range, because 4001 would read as
        // Invalid.
        meter.SetRangeMax(4000);
    }
    // An empty function is handed back so the pinned clock, which captures this fixture, does not
    // outlive it.
    void TearDown() override { platform::setClockForTesting({}); }

    // Switches the scheme and levels on the same meter, so a second call in one test keeps the
    // counters and whatever alarm state the earlier run left.
    void levels(TAlarmType type, uint32_t highStart, uint32_t highStop, uint32_t lowStart, uint32_t lowStop)
    {
        meter.SetAlarmType(type);
        meter.SetAlarmHighStart(highStart);
        meter.SetAlarmHighStop(highStop);
        meter.SetAlarmLowStart(lowStart);
        meter.SetAlarmLowStop(lowStop);
        meter.SetUseHighAlarm(true);
        meter.SetUseLowAlarm(true);
    }

    // The alarm state after each reading, as "-" (none), "H" (high, in alarm), "L" (low, in alarm), or "h"
    // and "l" for a level crossed but not (yet) in alarm.
    std::string run(const std::vector<uint32_t>& readings, double stepDays = 0)
    {
        std::string states;
        for (uint32_t reading : readings) {
            meter.SetRangeValue(reading);
            char state = '-';
            // High is checked first, so a reading with both levels active shows as 'h' or 'H'.
            if (meter.HighAlarmActive())
                state = 'h';
            else if (meter.LowAlarmActive())
                state = 'l';
            if (meter.InAlarm())
                state = char(std::toupper(state));
            states += state;
            // The clock moves after the reading, so the next reading comes stepDays later. The
            // default of 0 keeps every reading at the same moment.
            now += stepDays;
        }
        return states;
    }

    // The time is in days, so one minute is 1.0 / 1440.
    platform::DayTime now = 46000.5;
    TMeter meter;
    int starts = 0;
    int ends = 0;
};

TEST_F(TMeterAlarms, HolmbyLatchesWithHysteresisAndHighWins)
{
    levels(atHolmbyStandard, 3000, 2800, 500, 700);
    // Traced: 3000 reaches the high start and latches, 2801 holds it, and 2800 ends it. 600 sits
    // between the low levels without starting. 500 starts low, 650 holds it, and 700 ends it. 3500
    // starts high again. That gives 3 starts and 2 ends.
    EXPECT_EQ(run({2900, 3000, 2900, 2801, 2800, 600, 500, 650, 700, 3500}), "-HHH--LL-H");
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(ends, 2);

    levels(atHolmbyStandard, 3000, 2800, 3500, 3600); // both levels crossed at once
    // 3200 is at or above the high start of 3000 and at or below the low start of 3500, and the
    // high alarm is the one reported.
    EXPECT_EQ(run({3200}), "H");
}

TEST_F(TMeterAlarms, CorvaneSchemesLetTheLowLevelWin)
{
    levels(atCorvaneSimple, 3000, 2800, 3500, 3600);
    // 3200 and 3000 meet both levels and report low. 4000 is above the low start, so it is high.
    // Back at 3200 it is low again.
    EXPECT_EQ(run({3200, 3000, 4000, 3200}), "LLHL") << "both crossed reports low; nothing latches";
    levels(atCorvaneTimed, 3000, 2800, 3500, 3600);
    meter.SetAlarmDelay(1.0 / 1440);
    // Time has not moved, so the low level is crossed but the one-minute delay has not run.
    EXPECT_EQ(run({3200}), "l");
    levels(atCorvaneSpecial, 3000, 2800, 500, 600);
    EXPECT_EQ(run({3900, 100}), "--") << "this scheme never alarms";
    levels(atNoAlarm, 3000, 2800, 500, 600);
    EXPECT_EQ(run({3900, 100}), "--");
}

TEST_F(TMeterAlarms, TimedAlarmStartsOnTimeWhileTheReadingRepeats)
{
    levels(atCorvaneTimed, 3000, 2800, 0, 0);
    meter.SetUseLowAlarm(false);
    meter.SetAlarmDelay(1.0 / 1440); // one minute
    const double twentyFiveSeconds = 25.0 / 86400;
    // At 25-second steps the readings fall at 0, 25, 50, 75, 100, 125 and 150 seconds. 75 is the
    // first past a minute after the crossing at 0. 2000 ends the alarm, and the crossing at 150
    // starts a new wait, so there is one start and one end.
    EXPECT_EQ(run({3100, 3100, 3100, 3100, 3100, 2000, 3100}, twentyFiveSeconds), "hhhHH-h")
        << "in alarm at the first reading more than a minute after the crossing, the repeat included";
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(TMeterAlarms, ChangingALevelInAlarmRestartsWithoutAnEnd)
{
    levels(atCorvaneSimple, 3000, 2800, 0, 0);
    run({3500});
    // The reading of 3500 is still above the new start of 3100, so the alarm starts again.
    meter.SetAlarmHighStart(3100);
    EXPECT_TRUE(meter.InAlarm());
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 0);
    meter.SetUseHighAlarm(false); // this switch keeps the state, so its end is reported
    EXPECT_EQ(ends, 1);
}

// ---- Painting ----

class TMeterPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text and graduations are off, there is no bevel, and each colour is distinct, so pixels
        // can be counted by colour. A span equal to the max makes a raw reading the same as its
        // range value.
        meter.SetShowValue(false);
        meter.SetShowUnits(false);
        meter.SetShowGrads(false);
        meter.SetBevelType(btNone);
        meter.SetForeColor(Qt::blue);
        meter.SetBackColor(Qt::white);
        meter.SetAlertColor(Qt::red);
        meter.SetColor(Qt::gray);
        meter.SetRangeMin(0);
        meter.SetRangeSpan(4000);
        meter.SetRangeMax(4000);
    }

    // Counts exact colour matches over every pixel. Only solid, unblended fills are counted this
    // way.
    static int count(const QImage& image, QColor colour)
    {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y) == colour;
        return found;
    }

    TMeter meter;
};

TEST_F(TMeterPicture, HorizontalBarFillsToItsEdge)
{
    meter.SetMeterStyle(msHorizontalBar);
    meter.resize(99, 20); // with no bevel the bar is one pixel wider than the meter: 100 columns
    meter.SetRangeValue(2000);
    const QImage image = meter.Render();
    // 2000 of 4000 fills half the 100 columns, columns 0 to 49.
    EXPECT_EQ(image.pixelColor(49, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(50, 10), QColor(Qt::white));

    meter.SetRangeValue(4000);
    EXPECT_EQ(count(meter.Render(), Qt::white), 0) << "full scale fills every column";
}

TEST_F(TMeterPicture, FullVerticalBarLeavesItsTopRowEmpty)
{
    meter.SetMeterStyle(msVerticalBar);
    meter.resize(10, 50);
    meter.SetRangeValue(4000);
    const QImage image = meter.Render();
    // At full scale the fill covers rows 1 to 49, and row 0 keeps the back colour.
    EXPECT_EQ(image.pixelColor(5, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 49), QColor(Qt::blue));
}

TEST_F(TMeterPicture, GraduationsStepFromTheRangeZero)
{
    meter.SetMeterStyle(msHorizontalBar);
    meter.SetShowGrads(true);
    meter.SetGradColor(Qt::green);
    // A span of 1000 over eight steps gives graduations every 125 range units.
    meter.resize(135, 20);                         // 136 columns: eight steps of 17
    meter.SetRangeMin(-200);
    meter.SetRangeSpan(1000);                      // graduations every 125 range units
    meter.SetRangeValue(0);
    const QImage image = meter.Render();
    // The zero lies 200 units, or 1.6 steps, from the left, which is 27.2 pixels. The marks step
    // 17 pixels either way: 10.2, 27.2, 44.2 and so on up to 129.2.
    for (int x : {10, 27, 44, 129})                // the zero lies 0.6 of a step in
        EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::green)) << x;
    // The column next to a mark is back colour, so each mark is one column wide here.
    EXPECT_EQ(image.pixelColor(11, 5), QColor(Qt::white));

    meter.SetRangeSpan(0);                         // nothing to divide: drawn without graduations
    meter.SetMaxGrads(0);
    EXPECT_EQ(count(meter.Render(), Qt::green), 0);
}

TEST_F(TMeterPicture, LampsNeedSixteenPixels)
{
    meter.SetMeterStyle(msHorizontalDigital);
    // 0xFF sets the low eight bits, so eight lamps would light.
    meter.SetRangeValue(0xFF);
    meter.resize(120, 33);                         // 33 / 2.1 is below 16
    EXPECT_EQ(count(meter.Render(), Qt::red), 0);
    // Below the limit no lamp is drawn, and every pixel has the meter's own colour.
    EXPECT_EQ(count(meter.Render(), Qt::gray), 120 * 33);
    // 42 / 2.1 = 20, which reaches the 16-pixel limit.
    meter.resize(120, 42);
    EXPECT_GT(count(meter.Render(), Qt::red), 8 * 100) << "eight lit lamps";
    meter.SetDigitalMeterPolarity(true);
    EXPECT_EQ(count(meter.Render(), Qt::red), 0) << "inverted, the same bits are dark";
}

TEST_F(TMeterPicture, ACodesWordStandsOnTheAlertColour)
{
    meter.SetMeterStyle(msHorizontalBar);
    meter.resize(120, 40);
    meter.SetRangeValue(TMeter::CodeOpen);
    const QImage image = meter.Render();
    EXPECT_EQ(meter.DisplayedText(), "Open");
    // With a code reading the background takes the alert colour.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(count(image, Qt::blue), 0) << "no bar";
    EXPECT_GT(count(image, Qt::black), 0) << "the word, dark on the alert colour";
}

TEST_F(TMeterPicture, NeedleOnlyAboveZero)
{
    meter.SetMeterStyle(msNeedle);
    meter.resize(90, 45);
    meter.SetRangeValue(0);
    // At 0 the blue comes only from the dial, which gives the baseline the needle is measured
    // against.
    const int dialOnly = count(meter.Render(), Qt::blue);
    meter.SetRangeValue(2000);
    EXPECT_GT(count(meter.Render(), Qt::blue), dialOnly + 10) << "the needle stands up from the hub";
}

} // namespace
