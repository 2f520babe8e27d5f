#include "SimRuns.h"

#include <QDateTime>
#include <cmath>

namespace {

constexpr int WaveSets = 1000;   // sets from the wave's foot to its crest
constexpr int ChannelLevels = 50; // channel levels repeat past this many channels, runs' levels past ten runs
constexpr int RunLevels = 10;

uint16_t bigEndianWord(const QByteArray& bytes, int at) { return uint16_t((uint8_t(bytes[at]) << 8) | uint8_t(bytes[at + 1])); }

uint16_t waveReading(size_t channel, int set, int k, uint16_t maxVal)
{
    const int phase = set % (2 * WaveSets);
    const int wave = phase < WaveSets ? phase : 2 * WaveSets - phase;
    const int reading = 1000 + 10 * int(channel % ChannelLevels) + 100 * ((k - 1) % RunLevels) + wave;
    return uint16_t(reading % (maxVal + 1)); // a narrow range, such as an event channel's, wraps
}

int twoDigits(const QByteArray& text, int at) { return text.mid(at, 2).toInt(); }

// One unit of the logger's time (a second, or a tenth with time exponent -1) in milliseconds.
double unitMs(const SimLogger& logger) { return 1000.0 * std::pow(10.0, int8_t(logger.timeExponent)); }

// The log interval the logger is set to ("HH:MM:SS", maybe with a separator and fractions of a second) in
// its time units, at least one.
uint32_t intervalUnits(const SimLogger& logger)
{
    const QByteArray& text = logger.logInterval;
    const QByteArray fraction = text.mid(9);
    double ms = 1000.0 * (3600 * twoDigits(text, 0) + 60 * twoDigits(text, 3) + twoDigits(text, 6));
    if (!fraction.isEmpty())
        ms += fraction.toInt() * std::pow(10.0, 3 - int(fraction.size()));
    return uint32_t(std::max(1LL, std::llround(ms / unitMs(logger))));
}

qint64 unitsToMs(const SimLogger& logger, double units)
{
    return qint64(std::llround(units * unitMs(logger)));
}

// The logger's start time and date ("HH:MM:SS", "dd/MM/yy").
QDateTime loggerStart(const SimLogger& logger)
{
    const QByteArray& date = logger.startDate;
    const QByteArray& time = logger.startTime;
    return QDateTime(QDate(2000 + twoDigits(date, 6), twoDigits(date, 3), twoDigits(date, 0)),
                     QTime(twoDigits(time, 0), twoDigits(time, 3), twoDigits(time, 6)), Qt::UTC);
}

// Just enough whole thousands of readings in use for the runs, and a memory that holds them.
void fitMemoryToRuns(SimLogger& logger)
{
    const auto neededK = uint16_t((logger.readingsUsed() + 999) / 1000);
    logger.memoryK = std::max(logger.memoryK, neededK);
    logger.setup.physicalMemoryK = std::max(logger.setup.physicalMemoryK, logger.memoryK);
}

std::array<uint8_t, 6> fields(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return {uint8_t(clock.second()), uint8_t(clock.minute()), uint8_t(clock.hour()), uint8_t(date.day()),
            uint8_t(date.month()), uint8_t(date.year() % 100)};
}

} // namespace

SimRun SimRuns::recordedRun(const SimLogger& logger, int k, int readingSets, const QDateTime& start)
{
    SimRun run;
    run.logInterval = intervalUnits(logger);
    run.start = fields(start);
    for (int set = 0; set < readingSets; ++set) {
        for (size_t channel = 0; channel < logger.channelRanges.size(); ++channel) {
            if (logger.channelRanges[channel] == 0)
                continue;
            const QByteArray range = logger.channelRangeRecord(channel);
            const uint16_t maxVal = bigEndianWord(range, 6);
            const uint16_t reading = uint8_t(range[0]) == SimGuesses::TimeRangeType
                ? uint16_t(set == 0 ? 0 : std::min<uint32_t>(run.logInterval, maxVal))
                : waveReading(channel, set, k, maxVal);
            run.readings.append(char(reading & 0xFF)).append(char(reading >> 8));
        }
    }
    run.end = fields(start.addMSecs(unitsToMs(logger, double(run.logInterval) * std::max(readingSets - 1, 0))));
    return run;
}

void SimRuns::setSampleRun(SimLogger& logger)
{
    logger.runs = {recordedRun(logger, 1, SimGuesses::SampleRunReadingSets, loggerStart(logger))};
    fitMemoryToRuns(logger);
}

void SimRuns::setRuns(SimLogger& logger, int count, int readingSets)
{
    logger.runs.clear();
    QDateTime start = loggerStart(logger);
    for (int k = 1; k <= count; ++k) {
        logger.runs.push_back(recordedRun(logger, k, readingSets, start));
        logger.runs.back().text = "Run " + QByteArray::number(k);
        start = start.addMSecs(unitsToMs(logger, double(logger.runs.back().logInterval) * readingSets));
    }
    fitMemoryToRuns(logger);
}
