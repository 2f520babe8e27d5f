/*
 * Turns the simulator's command-line arguments into SimOptions and applies them to a SimLogger.
 * parse first looks for a help request, then checks each argument against a fixed table of
 * options, each with its own value parser; any argument not in the table is taken as a network
 * address. Each parser returns an empty string on success or the text of its refusal, and the
 * first refusal ends parsing. checkTogether then tests what depends on several options at once,
 * and configure sets up a logger in an order that its setters depend on.
 */
#include "SimOptions.h"

#include "SimEnergyCommands.h"
#include "SimRuns.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>
#include <optional>

namespace {

// The help text; the ranges it names are the ones the parsers below accept.
constexpr char Usage[] = R"(Usage: logger-sim [OPTION]... [ADDRESS]...
A simulated 1000-series logger on a pseudo-terminal. It prints its device and answers as the logger does
until Ctrl+C.

Giving the device to Kestrum: Settings > Communications..., Serial Port COM1, Device: the printed device
(or the --link path in full, such as /home/you/marlot), OK. Then Contact Wizard, Manual, Next, Directly, Next.

The line:
  ADDRESS...            a network of loggers with these addresses (1 to 9999); without any, one logger on a
                        direct cable
  --modem               the logger behind a simulated AT-command modem; prints the modem's device instead, to
                        give as the modem device in Settings > Communications... > Settings...
  --link PATH           PATH is a symbolic link to the printed device while the simulator runs, so Kestrum
                        keeps one stored device; a link already there is replaced, any other file refused
  --trace               one line per received frame on standard error: its letter and data in hex
  --log FILE            one line per event in FILE: "wake N", or a frame's letter and data in hex; with
                        --modem also "modem " and each command, result, "+++", "DTR off" (the program
                        set the line's speed to 0), "off hook" and "on hook"

The logger:
  --channels N          N channels (9 to 255), the last the time channel; eight inputs in use (default 9)
  --in-use              every channel in use, the time channel on its range
  --event C             input C (from 0) is an event channel: eight on/off inputs
  --meter C:W,W,...     the words channel C gives the live readings in turn (decimal or 0x hex), the last one
                        repeating; marker codes such as 0xFFA1 included
  --status C            the log status: 0 reset, 1 not logging (default), 2 waiting to log, 3 logging
  --alarms L            hardware alarms of the layout L: 3 log period, 5 start levels, 9 start and stop
                        levels, 17 flags and delay, 21 the twenty alarm programs (default: none)
  --checksums           the identification carries the configuration checksums, so that a second contact
                        takes the configuration from Kestrum's cache; without it every contact reads it all
  --special C           special code C: 1 daily scan window; 2 four coefficients (words A 5000, B 5000,
                        C 450, D 300); 3 pharmaceutical, whose runs' summaries give the mean kinetic temperature
  --energy              an energy logger with three meters on its bus, at addresses 5, 7 and 11

Its memory:
  --runs N[xS]          N recorded runs (0 to 255) of S reading sets each (default 50), run k's text "Run k";
                        without it, one run of 50 sets
  --interval S[.T]      the runs' log interval: S seconds (1 to 86399), or with tenths (0.1 to 86399.9) a
                        logger that counts time in tenths of a second; the logger reports it as its interval
                        (default 600, ten minutes)
  --start DATE          the first run's start, such as 2024-03-16T08:00 (years 2000 to 2069); each later
                        run starts one interval after the run before ends; the logger reports it as its start
  --write-card DIR      writes DIR/Marlot.tad as this logger writes its memory onto a card, and exits
  --card-header 20|26   the card header's length (26 carries the wrap offset; default 20)
  --card-wrap W         the card's data wrapped: the oldest data start at reverse index W
  --card-size BYTES     the card file's size, zeros before the image

  -h, --help            this text

One example per road:
  logger-sim --link ~/marlot               direct: Contact Wizard, Manual, Next, Directly, Next
  logger-sim 1 2 17                        network: tick Networked Marlot and enter 1, 2 or 17
  logger-sim --modem --link ~/modem        modem: Contact Wizard, Manual, Next, via Modem (any number)
  logger-sim --energy                      energy: the contact opens the energy logger's commands
  logger-sim --write-card /media/you/CARD --runs 3
                                           card: Marlot.tad on a mounted card or USB stick, which File >
                                           Memory Card Utilities... turns into a DAT file
  logger-sim --runs 3x2000 --checksums     runs: Download Runs lists three runs of 2000 reading sets
  logger-sim --runs 1x28800 --interval 1   an 8-hour run of one reading set a second
  logger-sim --runs 2x600 --interval 0.5   runs in tenths of a second: a set every half second
  logger-sim --runs 2 --start 2025-01-31T23:30
                                           two runs from half past eleven on 31 Jan 2025
  logger-sim --special 3                   special code 3: download the run, File > View Graph, Summary;
                                           its Special page calculates the mean kinetic temperature
)";

constexpr int FirstAddress = 1;
constexpr int LastAddress = 9999;
constexpr int LastChannelCount = 255;
constexpr int LastRunCount = 255;     // the identification counts runs in one byte
constexpr qint64 LongestData = 0xFFFFFF; // the data length is 24 bits
// The size of one run's miniheader with the longest run text, used per run when checking that all
// runs fit the 24-bit data length.
constexpr int MiniheaderWithText = 26 + 7; // "Run 255"

// The whole text must be a single number in the given base, from lowest to highest. An empty text,
// a trailing character such as "12a", a value too big for long long, or one outside the range
// gives nothing. from_chars accepts a leading minus but no plus sign or spaces.
std::optional<long long> wholeNumber(std::string_view text, long long lowest, long long highest, int base = 10)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A 16-bit word, decimal or "0x" and hexadecimal digits.
std::optional<long long> word(std::string_view text)
{
    // "0x" followed by at least one digit is hexadecimal; "0x" on its own falls through to decimal
    // and is refused at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return wholeNumber(text.substr(2), 0, 0xFFFF, 16);
    return wholeNumber(text, 0, 0xFFFF);
}

std::string quoted(const std::string& value) { return "\"" + value + "\""; }

// An option's effect on the options; an empty text when the value is good, else why it is not.
using Apply = std::function<std::string(SimOptions&, const std::string&)>;

struct Option {
    const char* name;
    bool takesValue;
    Apply apply;
};

// Sets the flag the member pointer names; the value is ignored, because flags take none.
Apply flag(bool SimOptions::*field)
{
    return [field](SimOptions& options, const std::string&) {
        options.*field = true;
        return std::string();
    };
}

Apply text(std::string SimOptions::*field)
{
    return [field](SimOptions& options, const std::string& value) {
        options.*field = value;
        return std::string();
    };
}

// A whole number from lowest to highest, stored by set.
template <typename Set>
Apply number(const char* name, long long lowest, long long highest, const char* what, Set set)
{
    // A bad value gets a refusal such as: --channels takes 9 to 255 channels, not "300".
    return [=](SimOptions& options, const std::string& value) {
        const auto parsed = wholeNumber(value, lowest, highest);
        if (!parsed)
            return std::string(name) + " takes " + what + ", not " + quoted(value);
        set(options, *parsed);
        return std::string();
    };
}

std::string runs(SimOptions& options, const std::string& value)
{
    // Without an 'x', the whole text is the count and each run gets the default 50 sets. "3x" or
    // "x5" leave one part empty and are refused. A count of 0 runs is allowed.
    const size_t x = value.find('x');
    const auto count = wholeNumber(std::string_view(value).substr(0, x), 0, LastRunCount);
    const auto sets = x == std::string::npos ? std::optional<long long>(SimGuesses::SampleRunReadingSets)
                                             : wholeNumber(std::string_view(value).substr(x + 1), 1, LongestData);
    if (!count || !sets)
        return "--runs takes N or NxS (N runs from 0 to 255, S reading sets from 1), not " + quoted(value);
    options.runs = int(*count);
    options.readingSets = int(*sets);
    return {};
}

constexpr int LongestIntervalSeconds = 86399;

// "S" or "S.T": seconds, or seconds and tenths.
std::string interval(SimOptions& options, const std::string& value)
{
    const size_t point = value.find('.');
    const auto seconds = wholeNumber(std::string_view(value).substr(0, point), 0, LongestIntervalSeconds);
    const auto tenths = point == std::string::npos ? std::optional<long long>(0)
                                                   : wholeNumber(std::string_view(value).substr(point + 1), 0, 9);
    // Exactly one digit may follow the point, because "1.05" would otherwise parse its tenths as
    // 5. An interval of zero, "0" or "0.0", is refused too. "0.5" gives 5 tenths counted in
    // tenths, while "5" gives 50 tenths counted in seconds.
    const bool oneDigit = point == std::string::npos || point + 2 == value.size();
    if (!seconds || !tenths || !oneDigit || 10 * *seconds + *tenths == 0)
        return "--interval takes S seconds (1 to 86399) or S.T with tenths (0.1 to 86399.9), not " + quoted(value);
    options.intervalTenths = int(10 * *seconds + *tenths);
    options.intervalInTenths = point != std::string::npos;
    return {};
}

std::string start(SimOptions& options, const std::string& value)
{
    // The value is an ISO date and time such as 2024-03-16T08:00, and its year must lie from 2000
    // to 2069.
    const QDateTime time = QDateTime::fromString(QString::fromStdString(value), Qt::ISODate);
    if (!time.isValid() || time.date().year() < 2000 || time.date().year() > 2069)
        return "--start takes a date and time from 2000 to 2069 such as 2024-03-16T08:00, not " + quoted(value);
    options.start = time;
    return {};
}

// The interval and start the options give, as the logger reports them.
void setIntervalAndStart(SimLogger& logger, const SimOptions& options)
{
    // An interval of 0 tenths means none was given, and the logger keeps its own. The whole
    // seconds, at most 86399, fit within one day as HH:mm:ss. With tenths, 5 tenths gives
    // "00:00:00.5".
    if (options.intervalTenths > 0) {
        const QTime time = QTime(0, 0).addSecs(options.intervalTenths / 10);
        logger.logInterval = time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
        if (options.intervalInTenths)
            logger.logInterval += '.' + QByteArray::number(options.intervalTenths % 10);
        // A time exponent of 255 (uint8_t(-1)) marks a logger that counts in tenths; 0 marks one
        // that counts in seconds.
        logger.timeExponent = options.intervalInTenths ? uint8_t(-1) : 0;
    }
    // For 2024-03-16T08:00 the logger reports "08:00:00" and "16/03/24".
    if (options.start.isValid()) {
        logger.startTime = options.start.toString(QStringLiteral("HH:mm:ss")).toLatin1();
        logger.startDate = options.start.toString(QStringLiteral("dd/MM/yy")).toLatin1();
    }
}

// One of a few numbers, stored by set.
template <typename Set>
Apply choice(const char* name, std::vector<int> values, Set set)
{
    return [=](SimOptions& options, const std::string& value) {
        // The last value is the largest, so it bounds the parse before the value is looked up in
        // the list.
        const auto parsed = wholeNumber(value, 0, values.back());
        if (!parsed || std::find(values.begin(), values.end(), *parsed) == values.end()) {
            std::string listed;
            // The list reads as prose: 0, 1, 2, 3 gives "0, 1, 2 or 3".
            for (size_t i = 0; i < values.size(); ++i)
                listed += (i == 0 ? "" : i + 1 == values.size() ? " or " : ", ") + std::to_string(values[i]);
            return std::string(name) + " takes " + listed + ", not " + quoted(value);
        }
        set(options, int(*parsed));
        return std::string();
    };
}

// "C:W,W,...": channel C's scripted readings.
std::string meter(SimOptions& options, const std::string& value)
{
    const std::string refusal = "--meter takes C:W,W,... (a channel and 16-bit words), not " + quoted(value);
    const size_t colon = value.find(':');
    // The channel is 0 to 254 and the colon must be present, so a bare number parses as a channel
    // but is still refused.
    const auto channel = wholeNumber(std::string_view(value).substr(0, colon), 0, LastChannelCount - 1);
    if (!channel || colon == std::string::npos)
        return refusal;
    std::vector<uint16_t> words;
    // Each comma-separated part must be a word, so an empty part, as in "3:" or "3:1,", is
    // refused. The loop ends once start passes the end of the text after the last part.
    for (size_t start = colon + 1; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const auto parsed = word(std::string_view(value).substr(start, comma - start));
        if (!parsed)
            return refusal;
        words.push_back(uint16_t(*parsed));
        start = comma + 1;
    }
    // A later --meter for the same channel replaces the earlier script.
    options.meterScript[size_t(*channel)] = words;
    return {};
}

// The table is built once, on first use. Names are matched exactly, and an option that takes a
// value uses the argument after it.
const std::vector<Option>& optionTable()
{
    using O = SimOptions;
    // --event accepts inputs up to 253 here; checkTogether later checks the input against the
    // channel count actually chosen.
    static const std::vector<Option> table = {
        {"--modem", false, flag(&O::modem)},
        {"--link", true, text(&O::linkPath)},
        {"--trace", false, flag(&O::trace)},
        {"--log", true, text(&O::logFile)},
        {"--channels", true, number("--channels", SimGuesses::NoChannels, LastChannelCount, "9 to 255 channels",
                                    [](O& o, long long n) { o.channels = int(n); })},
        {"--in-use", false, flag(&O::allInUse)},
        {"--event", true, number("--event", 0, LastChannelCount - 2, "an input number from 0",
                                 [](O& o, long long c) { o.eventChannels.push_back(size_t(c)); })},
        {"--meter", true, meter},
        {"--status", true, choice("--status", {0, 1, 2, 3}, [](O& o, int c) { o.status = char('0' + c); })},
        {"--alarms", true, choice("--alarms", {3, 5, 9, 17, 21}, [](O& o, int l) { o.alarmLayout = l; })},
        {"--checksums", false, flag(&O::checksums)},
        {"--special", true, choice("--special", {1, 2, 3}, [](O& o, int c) { o.specialCode = uint8_t(c); })},
        {"--energy", false, flag(&O::energy)},
        {"--runs", true, runs},
        {"--interval", true, interval},
        {"--start", true, start},
        {"--write-card", true, text(&O::cardFolder)},
        {"--card-header", true, choice("--card-header", {20, 26}, [](O& o, int n) { o.card.headerLength = n; })},
        {"--card-wrap", true, number("--card-wrap", 0, LongestData, "a reverse index from 0",
                                     [](O& o, long long w) { o.card.wrapAt = w; })},
        {"--card-size", true, number("--card-size", 0, std::numeric_limits<int>::max(), "a size in bytes",
                                     [](O& o, long long n) { o.card.fileSize = n; })},
    };
    return table;
}

std::string address(SimOptions& options, const std::string& argument)
{
    // Anything not in the table is an address, unless it starts with '-', which makes it an
    // unknown option.
    if (argument.starts_with('-'))
        return "unknown option " + quoted(argument);
    const auto number = wholeNumber(argument, FirstAddress, LastAddress);
    if (!number)
        return "a network address is a number from 1 to 9999, not " + quoted(argument);
    options.addresses.push_back(uint32_t(*number));
    return {};
}

// What the options ask for together: inputs that the logger has, and runs that its memory can report.
std::string checkTogether(const SimOptions& options)
{
    // A count of 0 means --channels was not given, so the default nine apply.
    const int channels = options.channels > 0 ? options.channels : SimGuesses::NoChannels;
    for (const size_t input : options.eventChannels) {
        // The last channel is the time channel, so with 9 channels the inputs are 0 to 7.
        if (int(input) >= channels - 1)
            return "--event " + std::to_string(input) + ": the inputs of " + std::to_string(channels) + " channels are 0 to "
                   + std::to_string(channels - 2);
    }
    for (const auto& [channel, words] : options.meterScript) {
        // A script may go on any channel, the time channel included.
        if (int(channel) >= channels)
            return "--meter " + std::to_string(channel) + ": the channels are 0 to " + std::to_string(channels - 1);
    }
    if (options.runs > 0) {
        // A separate logger set up the same way, but with no runs built, gives the channels in use
        // after --channels, --in-use and --event.
        SimOptions channelsOnly = options;
        channelsOnly.runs = 0;
        SimLogger logger;
        SimCommandLineParser::configure(logger, channelsOnly);
        // Each run needs its miniheader plus two bytes per channel in use for every reading set.
        // For example, 1 run of 1048576 sets on 8 channels needs 33 + 16777216 = 16777249 bytes,
        // which is over the 24-bit limit.
        const qint64 bytes = qint64(options.runs) * (MiniheaderWithText + qint64(options.readingSets) * 2 * logger.usedChannelCount());
        if (bytes > LongestData)
            return "--runs " + std::to_string(options.runs) + "x" + std::to_string(options.readingSets) + " is " + std::to_string(bytes)
                   + " bytes of data; the logger reports at most 16777215";
    }
    return {};
}

SimCommandLine refused(std::string reason)
{
    SimCommandLine line;
    line.outcome = SimCommandLine::Outcome::Refused;
    line.refusal = std::move(reason);
    return line;
}

} // namespace

namespace SimCommandLineParser {

SimCommandLine parse(const std::vector<std::string>& arguments)
{
    SimCommandLine line;
    // Help wins wherever it appears, even after an argument that would be refused.
    if (std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        line.outcome = SimCommandLine::Outcome::Help;
        return line;
    }
    // An option that takes a value always uses the next argument, even one starting with '-', so
    // "--log --trace" logs to a file named --trace.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto& table = optionTable();
        const auto option = std::find_if(table.begin(), table.end(), [&](const Option& o) { return argument == o.name; });
        std::string reason;
        if (option == table.end())
            reason = address(line.options, argument);
        else if (option->takesValue && i + 1 == arguments.size())
            reason = argument + " needs a value";
        else
            reason = option->apply(line.options, option->takesValue ? arguments[++i] : std::string());
        // The first refusal ends the parse, and later arguments are not read.
        if (!reason.empty())
            return refused(reason);
    }
    if (std::string reason = checkTogether(line.options); !reason.empty())
        return refused(reason);
    return line;
}

const char* usage() { return Usage; }

void configure(SimLogger& logger, const SimOptions& options)
{
    logger.reportsChecksums = options.checksums;
    // The channel count must come first, because setChannelCount rebuilds the setup's channels and
    // would replace the event channels' ranges set below. Event channels come after --in-use so
    // that their range overrides it.
    if (options.channels > 0)
        logger.setChannelCount(uint8_t(options.channels));
    if (options.allInUse)
        logger.useAllChannels();
    for (const size_t input : options.eventChannels)
        logger.makeEventChannel(input);
    logger.meterScript = options.meterScript;
    // status is 0 only when --status was not given; --status 0 stores the character '0', which is
    // applied.
    if (options.status != 0)
        logger.logStatus = options.status;
    if (options.alarmLayout != 0)
        logger.setup.useAlarmLayout(options.alarmLayout);
    if (options.energy)
        SimEnergyCommands::makeEnergyLogger(logger);
    logger.specialMode = options.specialCode;
    setIntervalAndStart(logger, options);
    // A run count of 0 or more builds that many runs; a negative count keeps the single sample
    // run.
    if (options.runs >= 0)
        SimRuns::setRuns(logger, options.runs, options.readingSets);
    else
        SimRuns::setSampleRun(logger);
}

} // namespace SimCommandLineParser
