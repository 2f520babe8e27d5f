/*
 * Follows high and low alarm excursions of each analogue channel through a run's reading lines and
 * reports the most extreme one of each kind. The constructor keeps one state per analogue channel,
 * with its four alarm levels converted to values. startRun resets the open and overall excursions.
 * addLine feeds each line's words through follow, which opens, extends and closes excursions;
 * close keeps a closed excursion if it beats the overall one. finishRun closes what is still open
 * and writes each channel's minimum and maximum. The calls go startRun, then addLine per line,
 * then finishRun.
 */
#include "palix1000/AlarmExcursions.h"

#include "palix1000/ChannelTable.h"
#include "palix1000/Lexicon.h"
#include "palix1000/LineText.h"
#include "palix1000/NumberText.h"
#include "palix1000/ReadingLineFormatter.h"
#include "palix1000/TranslationOptions.h"

namespace palix {
namespace {

// The overall extremes start beyond any real value, so any closed excursion beats them.
// UnavailableLimit later tells an untouched start value apart from a real result.
constexpr double NoMaximum = -1e38;
constexpr double NoMinimum = 1e38;
constexpr double UnavailableLimit = 1e37;
constexpr std::uint16_t FirstMarkerCode = 0xFFA1; // High, Low, Unset, Open ... Dummy print no value
constexpr int Up = 1;
constexpr int Down = -1;

// Whether a closed excursion beats the overall one: further out, or as far out and longer.
bool beats(double extreme, std::int64_t duration, double overall, std::int64_t overallDuration, int direction)
{
    // direction flips the comparison. With Up, 50 beats 48. With Down, -45 > -48 means 45 is lower
    // and wins. Equal extremes need a strictly longer duration, so a tie keeps the earlier
    // excursion.
    if (extreme * direction > overall * direction)
        return true;
    return extreme == overall && duration > overallDuration;
}

} // namespace

AlarmExcursions::AlarmExcursions(const TranslationOptions& options, const ChannelTable& channels)
    : options_(options), texts_(Lexicon::forLanguage(options.language)), dates_(options.dateFormat)
{
    for (const Channel* channel : channels.columns()) {
        if (channel->kind != ChannelKind::Analogue)
            continue;
        ChannelState state;
        state.channel = channel;
        // Each alarm word goes through the channel's own scaling, so the levels compare directly
        // with the values computed in addLine.
        state.highStart = channel->valueOf(channel->alarmWords[0]);
        state.highStop = channel->valueOf(channel->alarmWords[1]);
        state.lowStop = channel->valueOf(channel->alarmWords[2]);
        state.lowStart = channel->valueOf(channel->alarmWords[3]);
        states_.push_back(state);
    }
}

void AlarmExcursions::startRun()
{
    for (ChannelState& state : states_) {
        state.high = state.low = Excursion{};
        state.maximum = state.minimum = Excursion{};
        state.maximum.extreme = NoMaximum;
        state.minimum.extreme = NoMinimum;
    }
}

void AlarmExcursions::addLine(std::int64_t lineSeconds, const std::uint8_t* set)
{
    for (ChannelState& state : states_) {
        const std::uint16_t raw = ReadingLineFormatter::word(set, state.channel->wordIndex);
        // Words at or above the first marker code are not readings and never open, extend or close
        // an excursion.
        if (raw >= FirstMarkerCode)
            continue;
        const double value = state.channel->valueOf(raw);
        // A channel without a set pair is never followed on that side. Its overall keeps the start
        // value and prints as unavailable.
        if (state.channel->highPairSet())
            follow(state.high, state.maximum, value > state.highStart, value > state.high.extreme,
                   value < state.highStop, value, raw, lineSeconds, Up);
        if (state.channel->lowPairSet())
            follow(state.low, state.minimum, value < state.lowStart, value < state.low.extreme,
                   value > state.lowStop, value, raw, lineSeconds, Down);
    }
}

void AlarmExcursions::follow(Excursion& open, Excursion& overall, bool beyondStart, bool beyondExtreme,
                             bool backInside, double value, std::uint16_t raw, std::int64_t time, int direction)
{
    // An excursion opens only when a value passes the start level. Its extreme time, start and
    // last are all this line's time, so its duration is 0.
    if (!open.open) {
        if (beyondStart)
            open = Excursion{true, value, raw, time, time, time};
        return;
    }
    // beyondStart is tested too, so only a value still past the start level can become the peak. A
    // value between the start and stop levels keeps the excursion open without changing its peak.
    if (beyondStart && beyondExtreme) {
        open.extreme = value;
        open.extremeWord = raw;
        open.extremeTime = time;
    }
    // last is set before the stop test, so the line that comes back inside counts toward the
    // duration. Opening at 100 s and returning at 160 s gives 60 s.
    open.last = time;
    if (backInside)
        close(open, overall, direction);
}

void AlarmExcursions::close(Excursion& open, Excursion& overall, int direction)
{
    open.open = false;
    if (beats(open.extreme, open.duration(), overall.extreme, overall.duration(), direction))
        overall = open;
}

void AlarmExcursions::finishRun(std::string& out)
{
    LineText::appendQuotedLine(out, texts_.extraAlarmInformation);
    for (ChannelState& state : states_) {
        // An excursion still open at the end of the run closes at its last line's time and can
        // still become the overall one.
        if (state.high.open)
            close(state.high, state.maximum, Up);
        if (state.low.open)
            close(state.low, state.minimum, Down);
        LineText::appendQuoted(out, "    Channel " + state.channel->label + " ");
        appendExtreme(out, state, state.minimum, state.minimum.extreme < UnavailableLimit, "Min");
        appendExtreme(out, state, state.maximum, state.maximum.extreme > -UnavailableLimit, "Max");
        out += LineText::LineEnd;
    }
}

void AlarmExcursions::appendExtreme(std::string& out, const ChannelState& state, const Excursion& extreme,
                                    bool available, const char* kind) const
{
    const std::string prefix = kind;
    std::string value = prefix + " value:";
    std::string time = prefix + " time:";
    std::string duration = prefix + " duration:";
    if (available) {
        // countsOf gives the reading in counts of its last decimal place, printed with the
        // channel's decimals, rather than printing the double.
        NumberText::appendReading(value, state.channel->countsOf(extreme.extremeWord), state.channel->decimals, 0);
        appendTime(time, extreme.extremeTime, true);
        // A duration prints as a clock time without a date, so 3725 s shows as 01:02:05. A day or
        // more shows only what lies beyond whole days.
        appendTime(duration, extreme.duration(), false);
    } else {
        value += texts_.unavailable;
        time += texts_.unavailable;
        duration += texts_.unavailable;
    }
    for (const std::string* field : {&value, &time, &duration})
        LineText::appendQuotedField(out, options_.separator, *field);
}

// A time as the reading lines write it: the date, the separator between date and time, then "%H:%M:%S". A
// duration is the time of day that many seconds after midnight.
void AlarmExcursions::appendTime(std::string& out, std::int64_t seconds, bool withDate) const
{
    const CivilDateTime when = UtcTime::fromSeconds(seconds);
    if (withDate) {
        dates_.appendDate(out, when);
        // Closing the quote, writing the separator and reopening the quote splits the date and the
        // time into two quoted fields.
        if (options_.dateAndTimeInTwoColumns()) {
            out += '"';
            out += options_.separator;
            out += '"';
        } else {
            out += ' ';
        }
    }
    DateTimeText::appendTime(out, when);
}

} // namespace palix
