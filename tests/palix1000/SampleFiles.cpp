#include "SampleFiles.h"

namespace sample_files {

using namespace dat_builder;

Channel temperatureChannel()
{
    return {.number = 0, .rangeIndex = 2, .typeCode = 31, .decimals = 1, .span = 1000, .min = -200,
            .maxVal = 1000, .units = "'C", .alarms = {500, 480, NotSet, NotSet}};
}

Channel humidityChannel()
{
    return {.number = 2, .rangeIndex = 1, .typeCode = 5, .decimals = 0, .span = 100, .min = 0, .maxVal = 100,
            .units = "%RH"};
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
