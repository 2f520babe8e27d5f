/*
 * Wraps a QTimer whose running state update works out again whenever enabled or the interval
 * really changes.
 */
#include "platform/ui/IntervalTimer.h"

#include <algorithm>

namespace platform::ui {

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &IntervalTimer::timeout);
    update();
}

void IntervalTimer::setEnabled(bool enabled)
{
    // An unchanged value returns early, so the count is not restarted.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    update();
}

void IntervalTimer::setInterval(int intervalMs)
{
    intervalMs = std::max(0, intervalMs);
    if (intervalMs == intervalMs_)
        return;
    intervalMs_ = intervalMs;
    update();
}

void IntervalTimer::update()
{
    // Stopping before starting makes every real change begin a fresh count.
    timer_.stop();
    if (enabled_ && intervalMs_ > 0)
        timer_.start(intervalMs_);
}

} // namespace platform::ui
