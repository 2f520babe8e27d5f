/*
 * Derives value-axis scales and time-label places from numbers alone. A value axis goes through
 * SplitDecade and NiceStep to a rounded step. Time steps decode a span in days and round its
 * largest nonzero part (hours, minutes, seconds or milliseconds) to a nice count.
 * TimeLabelPositions checks its input, wraps the axis width and label measure in a LabelSpacing,
 * and hands off to the online or the DAT-file placement. Both placements start from the first
 * multiple of the step after the minimum and widen the spacing until the labels fit.
 */
#include "GraphRules.h"

#include "platform/DayTime.h"

#include <cmath>

namespace graphrules {

namespace {

constexpr int ValueAxisIncrements = 20;
constexpr int FirstLabelGapPx = 55;
constexpr int LabelGapPx = 60;
constexpr int LabelPaddingPx = 8; // the least blank between two time labels
constexpr double MSecsPerDay = platform::MSecsPerDay;
constexpr double SecondsPerDay = 86400.0;

} // namespace

// Maps a count onto 1, 2, 5, 10, 15, 20, 30 or 60 by the ranges below: 7 and 12 become 10, 16
// becomes 15, anything above 34 becomes 60, and zero or a negative count gives 10.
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

// 250 scales to 2.5 with power 2 and mantissa 2, and 0.045 scales to 4.5 with power -2 and
// mantissa 4. Above 1 the loop stops at 10 or below, so 100 keeps mantissa 10 with power 1.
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

// For example, -0.25 on step 0.5 rounds its magnitude to 0.5 and gives -0.5.
double RoundToStep(double value, double step)
{
    const double multiple = std::round(std::fabs(value) / step) * step; // std::round: halves away from zero
    return value < 0 ? -multiple : multiple;
}

// From 0.1 to 1.0: the span of 0.9 / 20 = 0.045 splits to mantissa 4, power -2. NiceStep(4) = 5
// then gives a step of 0.05, 18 increments, minimum 0.1, maximum 1.0 and two decimals.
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
    // The minimum snaps to the nearest step, so it can move by up to half a step either way; the
    // maximum then lies the whole increments of the span above it.
    scale.minimum = RoundToStep(minimum, scale.step);
    scale.maximum = scale.minimum + increments * scale.step;
    // One decimal is added per factor of ten that the step lies below 1; the tolerance lets 0.1 x
    // 10 count as 1.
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
    // Only the largest nonzero part of the decoded time counts. Hours are kept as they are, while
    // minutes and seconds go through NiceStep, so a time whose largest part is 7 minutes gives
    // 10-minute steps.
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
        // Milliseconds round to the nearest hundred, with 100 as the floor: 449 gives 400, 450
        // gives 500 and 30 gives 100.
        int msec = (parts.msec + 50) / 100 * 100;
        if (msec < 100)
            msec = 100;
        return msec / MSecsPerDay;
    }
    return 1 / MSecsPerDay;
}

// Unlike NiceTimeStep, exactly one day goes to the decoder, and a time below a second gives one
// second. An all-zero time gives 0, which onlineLabelPositions treats as having no step.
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

// The step is rounded to whole seconds and moves to the next nice count in its own unit: 20 s
// gives 30 s, 30 s gives 60 s, 1800 s gives 60 minutes, 7200 s gives 3 hours, and 1 day gives 2
// days.
double OnlineNextTimeStep(double step)
{
    const auto nextNice = [](long count) {
        for (int nice : {1, 2, 5, 10, 15, 20, 30})
            if (nice > count)
                return nice;
        return 60;
    };
    const long seconds = std::lround(step * SecondsPerDay);
    if (seconds < 60)
        return nextNice(seconds) / SecondsPerDay;
    if (seconds < 3600)
        return nextNice(seconds / 60) / (24.0 * 60.0);
    if (seconds < 86400)
        return (seconds / 3600 + 1) / 24.0;
    return std::round(step) + 1;
}

namespace {

// Labels on an axis drawn widthPx pixels wide, measured where a measure is given.
class LabelSpacing {
public:
    LabelSpacing(double span, int widthPx, const LabelWidth& labelWidth)
        : span_(span), widthPx_(widthPx), labelWidth_(labelWidth)
    {
    }

    // A distance in whole pixels, as the label rules count them.
    double pixels(double distance) const { return std::trunc(distance / span_ * widthPx_); }

    // Whether the label at later leaves room after the label at earlier.
    bool apart(double earlier, double later) const
    {
        // Without a measure every pair counts as apart, so only the fixed pixel gaps apply.
        if (!labelWidth_)
            return true;
        const double gap = (later - earlier) / span_ * widthPx_;
        // Labels are centred, so half of each width plus 8 pixels must fit: widths of 40 and 50
        // need a gap of at least 53 pixels.
        return gap >= (labelWidth_(earlier) + labelWidth_(later)) / 2 + LabelPaddingPx;
    }

    bool allApart(const std::vector<double>& labels) const
    {
        for (size_t i = 1; i < labels.size(); ++i)
            if (!apart(labels[i - 1], labels[i]))
                return false;
        return true;
    }

private:
    double span_;
    int widthPx_;
    const LabelWidth& labelWidth_;
};

// The online labels after the minimum on this step: the first multiple of the step, moved on once when it lies
// within 55 pixels of the minimum, then every step, or every 60 pixels when steps would lie closer.
std::vector<double> onlineLabelsOnStep(double minimum, double maximum, int widthPx, double step,
                                       const LabelSpacing& spacing)
{
    const double span = maximum - minimum;
    std::vector<double> labels;
    // This is the first multiple strictly after the minimum, so a minimum that is itself a
    // multiple starts one step later.
    double value = std::floor((minimum + step) / step) * step;
    if (spacing.pixels(value - minimum) < FirstLabelGapPx)
        value += step;
    // A step under 60 pixels is replaced by 60 pixels' worth of time, and the labels then leave
    // the step's multiples. On 600 pixels spanning one hour, a 1-minute step is 10 pixels, so
    // labels come every 6 minutes.
    const double advance = spacing.pixels(step) < LabelGapPx ? double(LabelGapPx) / widthPx * span : step;
    for (; value <= maximum; value += advance)
        labels.push_back(value);
    return labels;
}

std::vector<double> onlineLabelPositions(double minimum, double maximum, int widthPx, int labelSteps,
                                         const LabelSpacing& spacing)
{
    const double span = maximum - minimum;
    // A span under a second gets no labels at all, not even the minimum.
    if (span * SecondsPerDay < 1)
        return {};
    std::vector<double> labels{minimum};
    double step = OnlineNiceTimeStep(span / labelSteps);
    if (!(step > 0))
        return labels;
    std::vector<double> onStep = onlineLabelsOnStep(minimum, maximum, widthPx, step, spacing);
    // The step grows until neighbouring on-step labels clear each other; a list with one label or
    // none counts as apart.
    while (!spacing.allApart(onStep)) {
        step = OnlineNextTimeStep(step);
        onStep = onlineLabelsOnStep(minimum, maximum, widthPx, step, spacing);
    }
    // Only a leading run can be dropped here: the on-step labels already clear each other, so once
    // one is kept the rest follow it.
    for (double value : onStep)
        if (spacing.apart(labels.back(), value))
            labels.push_back(value);
    return labels;
}

std::vector<double> datFileLabelPositions(double minimum, double maximum, int labelSteps, const LabelSpacing& spacing)
{
    const double span = maximum - minimum;
    std::vector<double> labels{minimum};
    double step = NiceTimeStep(span / labelSteps);
    double value = std::floor((minimum + step) / step) * step;
    // The first label moves on whole steps until it is at least 55 pixels from the minimum and
    // clears the minimum's label.
    while (value <= maximum && (spacing.pixels(value - minimum) < FirstLabelGapPx || !spacing.apart(minimum, value)))
        value += step;
    while (value <= maximum) {
        labels.push_back(value);
        value += step;
        // While the next label would be too close, it moves on by the current step and the step
        // doubles, so labels stay on multiples of the first step. At 10 pixels per step, the next
        // label goes from 1 to 2, 4 and then 8 steps on, where the step of 80 pixels stops the
        // doubling.
        while (value <= maximum && (spacing.pixels(step) < LabelGapPx || !spacing.apart(labels.back(), value))) {
            value += step;
            step *= 2;
        }
    }
    return labels;
}

} // namespace

std::vector<double> TimeLabelPositions(double minimum, double maximum, int widthPx, int labelSteps, TimeLabelRule rule,
                                       const LabelWidth& labelWidth)
{
    const double span = maximum - minimum;
    // An empty or non-finite span, a zero width or no label steps gives just the minimum.
    if (!(span > 0) || !std::isfinite(span) || widthPx <= 0 || labelSteps <= 0)
        return {minimum};
    const LabelSpacing spacing(span, widthPx, labelWidth);
    if (rule == TimeLabelRule::Online)
        return onlineLabelPositions(minimum, maximum, widthPx, labelSteps, spacing);
    return datFileLabelPositions(minimum, maximum, labelSteps, spacing);
}

} // namespace graphrules
