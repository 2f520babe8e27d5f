#pragma once
// One logger channel. The same record is the edit-channel dialog's working copy.

#include <QString>
#include <cstdint>

struct channelmodel {
    uint8_t Log = 0;
    uint8_t UsingEU = 0;        // uses its engineering-unit range (set together with Range 1)
    uint8_t Range = 0;          // 0 off, 1 engineering-unit range, 2 and above an index into the range table
    uint8_t MaxHdwRange = 0;    // highest and lowest range index the channel hardware supports
    uint8_t MinHdwRange = 0;
    uint8_t EUAllowed = 0;
    uint16_t MeterValue = 0;    // last raw reading
    uint8_t EUHWRange = 0;      // range index the engineering-unit range sits on
    uint8_t EUType = 0;
    uint8_t EUDecimal = 0;
    uint16_t EUSpan = 0;
    int16_t EUMin = 0;
    uint16_t EUMaxVal = 0;      // raw reading at full scale
    char EUUnits[7] = {};
    uint8_t EURead = 0;
    int32_t HighStart = 0;      // alarm levels are raw reading codes; the unset value means "not set"
    int32_t HighStop = 0;
    uint8_t HighSet = 0;
    int32_t LowStart = 0;
    int32_t LowStop = 0;
    uint8_t LowSet = 0;
    double AlarmDelay = 0;      // fraction of a day
    uint8_t AlarmRead = 0;
    uint8_t AlarmChanged = 0;
    QString Ident;              // channel name, up to 24 characters from the logger
    double LogPeriod = 0;       // per-channel log period (AlarmType 6), fraction of a day
    uint8_t Changed = 0;        // edited; used in the working copy only
    int32_t MeterGroup = 0;     // 0 to 9, shown as "A" to "J"
};

constexpr int MaxChannels = 125;
