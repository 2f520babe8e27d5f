/*
 * Tests that the timer runs only while it is enabled and has an interval above zero, that it
 * starts enabled with 1000 ms, and that a negative interval is stored as 0.
 */
#include "platform/ui/IntervalTimer.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using platform::ui::IntervalTimer;

TEST(IntervalTimer, RunsOnlyWhenEnabledWithAnIntervalAboveZero)
{
    IntervalTimer timer;
    EXPECT_TRUE(timer.isEnabled());
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_TRUE(timer.isRunning());

    timer.setInterval(0);
    EXPECT_FALSE(timer.isRunning());
    QSignalSpy ticks(&timer, &IntervalTimer::timeout);
    QTest::qWait(30);
    EXPECT_EQ(ticks.size(), 0); // 0 ms never fires

    timer.setEnabled(false);
    timer.setInterval(5);
    EXPECT_FALSE(timer.isRunning());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isRunning());
    // At a 5 ms interval, a tick should come long before the 10 s wait runs out.
    EXPECT_TRUE(ticks.wait(10000));

    timer.setInterval(-3);
    EXPECT_EQ(timer.interval(), 0);
    EXPECT_FALSE(timer.isRunning());
}
