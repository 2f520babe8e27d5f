#include "SimRuns.h"

void SimRuns::setRuns(SimLogger& logger, int count, int readingSets)
{
    logger.runs.clear();
    for (int k = 1; k <= count; ++k) {
        SimRun run;
        run.text = "Run " + QByteArray::number(k);
        for (int set = 0; set < readingSets; ++set) {
            for (int channel = 0; channel < logger.usedChannels; ++channel) {
                const uint16_t reading = uint16_t(1000 + 10 * channel + set + 100 * (k - 1));
                run.readings.append(char(reading & 0xFF)).append(char(reading >> 8));
            }
        }
        logger.runs.push_back(run);
    }
}
