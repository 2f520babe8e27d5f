#pragma once
// The global header of a DAT file as read.

#include <QString>
#include <cstdint>

struct datmodel {
    int FileSize = 0;
    char FirstByte = 0;             // the file's byte 0: 'J' unless the header was found further on
    int HeaderLength = 0;
    char LoggerType = 0;            // 'K' for the 1000 series
    QString LoggerName;             // from the logger's .cfg file
    uint8_t ModelChar = 0;          // an ASCII digit
    uint8_t SerialPart1 = 0;
    uint8_t SerialPart2 = 0;
    int SerialSequence = 0;
    float Firmware = 0;             // the high nibble of the firmware byte
    uint8_t NoChannels = 0;         // channels of the logger
    uint8_t ChannelsLogged = 0;     // channel records in the file
    int DataLength = 0;             // bytes of all runs, as the header states it
    int TimeExponent = 0;           // miniheader times count units of 10^TimeExponent seconds
    uint8_t RunsInMemory = 0;
    uint8_t Trigger = 0;            // 0 Off, 1 Records, 2 Runs, 3 Alarm Records, 4 Alarm Runs
    uint8_t LogMode = 0;            // 0 Interval, 1 Average, 2 Event, 3 Int+Event, 4 Ave+Event
    uint8_t ChannelRecordLength = 0; // 16 or 24
    uint8_t RunsInFile = 0;
    uint8_t HighestRange = 0;       // the largest range index among the channel records
    QString SerialText;             // "K10512-0345"
    char SpecialCode = 0;           // 2: coefficients stored; 3: mean kinetic temperature
    float CoefficientA = 0;         // set for special code 2 only
    float CoefficientB = 0;
    float CoefficientC = 0;
    float CoefficientD = 0;
};
