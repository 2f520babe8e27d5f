#pragma once
// One channel record of a DAT file.

#include <QString>
#include <cstdint>

struct datchannelmodel {
    uint8_t ChannelNumber = 0;      // the channel's number on the logger, from 0
    uint8_t Range = 0;              // 1 engineering-unit range, other non-zero values a hardware range
    char Type = 0;                  // range type code: 'F' time channel, '=' event channel, 31-39 temperatures
    char Decimal = 0;
    uint16_t Span = 0;
    int16_t Min = 0;
    uint16_t MaxVal = 0;
    char Units[7] = {};             // degree sign as byte 176, trailing blanks dropped
    uint8_t Spare = 0;
    uint32_t HighStart = 0xFFFF;    // raw levels; 0xFFFF in both words of a pair means "not set"
    uint32_t HighStop = 0xFFFF;
    bool HighSet = false;
    uint32_t LowStart = 0xFFFF;
    uint32_t LowStop = 0xFFFF;
    bool LowSet = false;
    // Not stored in the file: 0 and false after a load, kept for the windows that copy the record.
    double AlarmDelay = 0;
    bool AlarmRead = false;
    bool AlarmChanged = false;
    QString Name;
};
