#include "GraphRules.h"

#include "platform/DayTime.h"

#include <cmath>

namespace graphrules {

namespace {

constexpr int ValueAxisIncrements = 20;
constexpr int FirstLabelGapPx = 55;
constexpr int LabelGapPx = 60;
constexpr double MSecsPerDay = platform::MSecsPerDay;
constexpr double SecondsPerDay = 86400.0;

} // namespace

int NiceStep(int n)
{
    if (n <= 0)
        return 10;
    if (n <= 2)
        return n;
    if (n <= 5)
        return 5;
    if (n <= 12)
        return 10;
    if (n <= 17)
        return 15;
    if (n <= 24)
        return 20;
    if (n <= 34)
        return 30;
    return 60;
}

Decade SplitDecade(double x)
{
    Decade decade;
    if (!(x > 0) || !std::isfinite(x))
        return decade;
    if (x > 1) {
        while (x > 10) {
            x *= 0.1;
            ++decade.power;
        }
    } else {
        while (x < 1) {
            x *= 10;
            --decade.power;
        }
    }
    decade.mantissa = int(std::floor(x));
    return decade;
}

double RoundToStep(double value, double step)
{
    const double multiple = std::round(std::fabs(value) / step) * step; // std::round: halves away from zero
    return value < 0 ? -multiple : multiple;
}

AxisScale ScaleValueAxis(double minimum, double maximum)
{
    AxisScale scale;
    const double span = maximum - minimum;
    if (!(span > 0) || !std::isfinite(span))
        return scale;
    const Decade decade = SplitDecade(span / ValueAxisIncrements);
    if (decade.mantissa == 0)
        return scale;
    scale.step = NiceStep(decade.mantissa) * std::pow(10.0, decade.power);
    const double increments = std::floor(span / scale.step + 1e-9); // 0.9 / 0.05 is 18, not 17.99...
    scale.minimum = RoundToStep(minimum, scale.step);
    scale.maximum = scale.minimum + increments * scale.step;
    for (double step = scale.step; step < 1 - 1e-9; step *= 10)
        ++scale.decimals;
    scale.scaled = true;
    return scale;
}

double NiceTimeStep(double x)
{
    // A whole day counts as days: split as a time of day it would read as 00:00:00 and give 1 ms steps.
    if (x >= 1)
        return std::trunc(x);
    const platform::DayTimeParts parts = platform::decodeDateTime(x);
    if (parts.hour != 0)
        return parts.hour / 24.0;
    if (parts.minute != 0) {
        const int minutes = NiceStep(parts.minute);
        return minutes / (24.0 * 60.0);
    }
    if (parts.second != 0)
        return NiceStep(parts.second) / SecondsPerDay;
    if (parts.msec != 0) {
        int msec = (parts.msec + 50) / 100 * 100;
        if (msec < 100)
            msec = 100;
        return msec / MSecsPerDay;
    }
    return 1 / MSecsPerDay;
}

double OnlineNiceTimeStep(double x)
{
    if (x > 1)
        return std::trunc(x);
    const platform::DayTimeParts parts = platform::decodeDateTime(x);
    if (parts.hour != 0)
        return parts.hour / 24.0;
    if (parts.minute != 0)
        return NiceStep(parts.minute) / (24.0 * 60.0);
    if (parts.second != 0)
        return NiceStep(parts.second) / SecondsPerDay;
    return parts.msec != 0 ? 1 / SecondsPerDay : 0;
}

namespace {

std::vector<double> onlineLabelPositions(double minimum, double maximum, int widthPx, int labelSteps)
{
    const double span = maximum - minimum;
    if (span * SecondsPerDay < 1)
        return {};
    std::vector<double> labels{minimum};
    const auto pixels = [&](double distance) { return std::trunc(distance / span * widthPx); };
    const double step = OnlineNiceTimeStep(span / labelSteps);
    if (!(step > 0))
        return labels;
    double value = std::floor((minimum + step) / step) * step;
    if (pixels(value - minimum) < FirstLabelGapPx)
        value += step;
    const double advance = pixels(step) < LabelGapPx ? double(LabelGapPx) / widthPx * span : step;
    for (; value <= maximum; value += advance)
        labels.push_back(value);
    return labels;
}

} // namespace

std::vector<double> TimeLabelPositions(double minimum, double maximum, int widthPx, int labelSteps, TimeLabelRule rule)
{
    const double span = maximum - minimum;
    if (!(span > 0) || !std::isfinite(span) || widthPx <= 0 || labelSteps <= 0)
        return {minimum};
    if (rule == TimeLabelRule::Online)
        return onlineLabelPositions(minimum, maximum, widthPx, labelSteps);
    std::vector<double> labels{minimum};
    const auto pixels = [&](double distance) { return std::trunc(distance / span * widthPx); };
    double step = NiceTimeStep(span / labelSteps);
    double value = std::floor((minimum + step) / step) * step;
    while (pixels(value - minimum) < FirstLabelGapPx)
        value += step;
    while (value <= maximum) {
        labels.push_back(value);
        value += step;
        while (pixels(step) < LabelGapPx) {
            value += step;
            step *= 2;
        }
    }
    return labels;
}

} // namespace graphrules
