#include "SampleFiles.h"

namespace sample_files {

using namespace dat_builder;

Channel temperatureChannel()
{
    Channel channel;
    channel.number = 0;
    channel.rangeIndex = 2;
    channel.typeCode = 31;
    channel.decimals = 1;
    channel.span = 1000;
    channel.min = -200;
    channel.maxVal = 1000;
    channel.units = "'C";
    channel.alarms = {500, 480, NotSet, NotSet};
    return channel;
}

Channel humidityChannel()
{
    Channel channel;
    channel.number = 2;
    channel.rangeIndex = 1;
    channel.typeCode = 5;
    channel.decimals = 0;
    channel.span = 100;
    channel.maxVal = 100;
    channel.units = "%RH";
    return channel;
}

File coldStoreFile()
{
    File file;
    file.channels = {temperatureChannel(), humidityChannel()};
    Run run;
    run.text = "Cold store";
    run.sets = {{400, 45}, {50, High}, {Low, Open}};
    file.runs = {run};
    return file;
}

File multiRunFile(const std::vector<int>& setsPerRun)
{
    File file;
    file.channels = {temperatureChannel(), humidityChannel()};
    for (int sets : setsPerRun) {
        Run run;
        run.sets = patternSets(sets, 2);
        file.runs.push_back(run);
    }
    return file;
}

} // namespace sample_files
