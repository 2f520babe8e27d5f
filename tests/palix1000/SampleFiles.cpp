/*
 * Builds the DAT files the translation tests share from datbuilder records: one 8-channel logger
 * with a 34-byte header, 24-byte records and the temperature and humidity channels, the files
 * differing only in their runs. coldStoreFile has one run of fixed readings that mix numbers and
 * reading codes, and multiRunFile has one run of pattern readings per entry.
 */
#include "SampleFiles.h"

namespace sample_files {

using namespace datbuilder;

namespace {

DatFile twoChannelFile()
{
    DatFile file;
    file.headerLength = 34;
    file.recordLength = 24;
    file.noChannels = 8;
    file.channels = {temperatureChannel(), humidityChannel()};
    return file;
}

// A run of one set a minute, from 1 Feb 2003 04:05:06 to 04:07:06.
RunRecord run(std::vector<std::uint16_t> readings)
{
    RunRecord run;
    // Seconds, minutes, hours, day, month, year, as the 04:05:06 on 1 Feb 2003 of the comment
    // reads them.
    run.start = {6, 5, 4, 1, 2, 3};
    run.end = {6, 7, 4, 1, 2, 3};
    run.readings = std::move(readings);
    return run;
}

// Sets of `channels` readings, each reading from a simple repeating pattern.
std::vector<std::uint16_t> patternReadings(int sets, int channels)
{
    std::vector<std::uint16_t> readings;
    for (int set = 0; set < sets; ++set)
        for (int channel = 0; channel < channels; ++channel)
            readings.push_back(static_cast<std::uint16_t>((set * 7 + channel * 13) % 1000));
    return readings;
}

} // namespace

std::vector<std::uint16_t> interleaved(const std::vector<std::vector<std::uint16_t>>& sets)
{
    std::vector<std::uint16_t> readings;
    for (const std::vector<std::uint16_t>& set : sets)
        readings.insert(readings.end(), set.begin(), set.end());
    return readings;
}

ChannelRecord temperatureChannel()
{
    return {.number = 0, .range = 2, .type = 31, .decimal = 1, .span = 1000, .min = -200, .maxVal = 1000,
            .units = "'C", .alarms = {500, 480, NotSet, NotSet}};
}

ChannelRecord humidityChannel()
{
    return {.number = 2, .range = 1, .type = 5, .decimal = 0, .span = 100, .min = 0, .maxVal = 100, .units = "%RH"};
}

DatFile coldStoreFile()
{
    DatFile file = twoChannelFile();
    // The first set is two numbers, the second a number and High, the third Low and Open.
    file.runs = {run(interleaved({{400, 45}, {50, High}, {Low, Open}}))};
    file.runs[0].text = "Cold store";
    return file;
}

DatFile multiRunFile(const std::vector<int>& setsPerRun)
{
    DatFile file = twoChannelFile();
    for (int sets : setsPerRun)
        file.runs.push_back(run(patternReadings(sets, 2)));
    return file;
}

} // namespace sample_files
