#pragma once
// One of the 20 alarm programs of AlarmType 5. Times are fractions of a day, except AlarmPeriod2 (whole
// minutes as the logger stores them).

#include <cstdint>

struct AlarmProgramStruct {
    double SetupTime = 0;
    int32_t LowAlarm1 = 0;
    int32_t HighAlarm1 = 0;
    double AlarmDelay1 = 0;
    double AlarmPeriod1 = 0;
    double OffTime = 0;
    int32_t LowAlarm2 = 0;
    int32_t HighAlarm2 = 0;
    double AlarmDelay2 = 0;
    int32_t AlarmPeriod2 = 0;
    uint8_t Read = 0;
    uint8_t Changed = 0;

    bool operator==(const AlarmProgramStruct&) const = default;
};

constexpr int AlarmProgramCount = 20;
