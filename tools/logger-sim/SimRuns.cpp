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

QDateTime startOf(const SimRun& run)
{
    const auto& [second, minute, hour, day, month, year] = run.start;
    const int fullYear = year <= 90 ? 2000 + year : 1900 + year;
    return QDateTime(QDate(fullYear, month, day), QTime(hour, minute, second));
}

std::array<uint8_t, 6> fields(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return {uint8_t(clock.second()), uint8_t(clock.minute()), uint8_t(clock.hour()), uint8_t(date.day()),
            uint8_t(date.month()), uint8_t(date.year() % 100)};
}

} // namespace

SimRun SimRuns::recordedRun(const SimLogger& logger, int k, int readingSets)
{
    SimRun run;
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
    const double unitMs = 1000.0 * std::pow(10.0, int8_t(logger.timeExponent));
    const auto lastSetMs = qint64(std::llround(double(run.logInterval) * std::max(readingSets - 1, 0) * unitMs));
    run.end = fields(startOf(run).addMSecs(lastSetMs));
    return run;
}

void SimRuns::setSampleRun(SimLogger& logger)
{
    logger.runs = {recordedRun(logger, 1, SimGuesses::SampleRunReadingSets)};
}

void SimRuns::setRuns(SimLogger& logger, int count, int readingSets)
{
    logger.runs.clear();
    for (int k = 1; k <= count; ++k) {
        logger.runs.push_back(recordedRun(logger, k, readingSets));
        logger.runs.back().text = "Run " + QByteArray::number(k);
    }
}
