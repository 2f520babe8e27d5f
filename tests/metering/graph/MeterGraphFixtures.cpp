#include "MeterGraphFixtures.h"

#include <cstring>

namespace metergraphtest {

namespace {

void setRange(TMarlot& logger, uint8_t index, uint8_t type, uint8_t decimal, uint16_t span, int16_t min,
              uint16_t maxVal, const char* units)
{
    RangeInfoStruct& range = logger.Ranges[index];
    range.Type = type;
    range.Decimal = decimal;
    range.Span = span;
    range.Min = min;
    range.MaxVal = maxVal;
    std::strncpy(range.Units, units, sizeof range.Units - 1);
    range.Read = 1;
}

} // namespace

void setUpLogger(TMarlot& logger, std::initializer_list<uint8_t> ranges)
{
    setRange(logger, DegC, 34, 1, 1000, -200, 4000, "\xB0" "C");
    setRange(logger, Humidity, 40, 1, 1000, 0, 1000, "%RH");
    setRange(logger, Pressure, 41, 2, 1000, 0, 1000, "kPa");
    setRange(logger, Events, RangeTypeBinary, 0, 255, 0, 255, "");
    setRange(logger, Percent, 42, 0, 100, 0, 100, "%");
    setRange(logger, DegC2, 35, 0, 50, 0, 500, "\xB0" "C");
    setRange(logger, Time, RangeTypeElapsedTime, 0, 64800, 0, 64800, "s");
    logger.NoChannels = uint8_t(ranges.size() + 1);
    logger.AllocTables();
    int n = 0;
    for (uint8_t range : ranges) {
        logger.Channels[size_t(n)].Range = range;
        logger.Channels[size_t(n)].Ident = QStringLiteral("Ch%1").arg(n + 1);
        ++n;
    }
    logger.Channels[size_t(n)].Range = Time;
    std::strcpy(logger.SerialNo, "K51234-0567");
    std::strcpy(logger.RunText, "Tank 3");
    logger.Firmware = 2;
}

void setReadings(TMarlot& logger, std::initializer_list<uint16_t> raws)
{
    int n = 0;
    for (uint16_t raw : raws)
        logger.Channels[size_t(n++)].MeterValue = raw;
}

} // namespace metergraphtest
