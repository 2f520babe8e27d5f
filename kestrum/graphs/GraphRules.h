#pragma once
// The rules both graph windows follow for their axes: nice increments of a value axis and the steps and places
// of time-axis labels. Pure functions: time values are days, as the charts' time axes hold them.

#include <functional>
#include <vector>

namespace graphrules {

// A step's mantissa (1 to 10, or 0 for a number that is not positive and finite) and power of ten.
struct Decade {
    int mantissa = 0;
    int power = 0;
};

int NiceStep(int n);
Decade SplitDecade(double x);
// The nearest multiple of step, halves away from zero.
double RoundToStep(double value, double step);

// A value axis scaled to about 20 nice increments.
struct AxisScale {
    bool scaled = false; // false: the span is empty, negative or not finite and the axis stays as it is
    double minimum = 0;
    double maximum = 0;
    double step = 0;
    int decimals = 0;    // digits after the point in the labels
};
AxisScale ScaleValueAxis(double minimum, double maximum);

// Steps of the time axis, in days.
double NiceTimeStep(double x);
// The online graph's steps: whole days, hours, nice minutes or seconds, never below a second.
double OnlineNiceTimeStep(double x);
// The online step after this one: the next nice number of seconds or minutes, the next whole hour or day.
double OnlineNextTimeStep(double step);

// The two windows place their time labels by slightly different rules.
enum class TimeLabelRule { DatFile, Online };

// The width in pixels of the label drawn at a time; labels are centred on their time.
using LabelWidth = std::function<double(double value)>;

// Where the time-axis labels go on an axis from minimum to maximum drawn widthPx pixels wide: the minimum, then
// multiples of the step kept apart on screen. DAT files: the first multiple at least 55 pixels on, then every
// step, the step doubling while labels would lie closer than 60 pixels. Online: nothing below a second's span;
// the first multiple moved one step on when it lies within 55 pixels, then every step, or every 60 pixels when
// steps would lie closer.
// Given the labels' widths, no label overlaps the one before it: the step grows (doubling for DAT files, the next
// online step online) until the labels on it fit, and the first label after the minimum moves on (DAT files) or
// is left out (online) while it would overlap the minimum's.
std::vector<double> TimeLabelPositions(double minimum, double maximum, int widthPx, int labelSteps,
                                       TimeLabelRule rule = TimeLabelRule::DatFile,
                                       const LabelWidth& labelWidth = {});

// The number of label steps a time axis may be asked for.
constexpr int MinTimeLabelSteps = 2;
constexpr int MaxTimeLabelSteps = 16;

} // namespace graphrules
