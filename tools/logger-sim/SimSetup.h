#pragma once
// What the simulated logger holds beyond its status: the range table, each channel's hardware ranges,
// engineering-unit range, name and alarm levels, the alarm programs, the transmitters and the run text. Byte
// fields are kept as the logger sends them.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct SimChannelSetup {
    bool euAllowed = false;
    std::vector<uint8_t> supportedRanges; // the range indexes the channel hardware takes
    uint8_t euHardwareRange = 0;
    QByteArray euRecord;                  // a 14-byte range record
    QByteArray name;                      // up to 24 characters
    QByteArray alarm;                     // the alarm details after the channel byte, in the logger's layout
};

struct SimSetup {
    static constexpr int RangeRecordLength = 14;
    static constexpr int NameLength = 24;
    static constexpr int AlarmPrograms = 20;
    static constexpr int ProgramLayout = 21; // alarm details of a program, with the program byte

    SimSetup();

    // Type, decimals, span, minimum and full-scale raw value (16 bits, high byte first), six characters of
    // units with an apostrophe for the degree sign.
    static QByteArray rangeRecord(uint8_t type, uint8_t decimals, uint16_t span, int16_t min, uint16_t maxVal,
                                  const QByteArray& units);

    // One alarm program as the logger holds it after the program byte: times in seconds, levels raw, delays in
    // intervals, period 2 in minutes.
    struct Program {
        uint16_t setupTime = 0, highAlarm1 = 0, lowAlarm1 = 0, alarmDelay1 = 0, alarmPeriod1 = 0;
        uint16_t offTime = 0, highAlarm2 = 0, lowAlarm2 = 0, alarmDelay2 = 0, alarmPeriod2 = 0;
    };
    static QByteArray alarmProgram(const Program& program);

    // Gives the logger hardware alarms of a layout (0 none, 3, 5, 9, 17 or 21) with every input channel's levels
    // unset in it. Its twenty alarm programs differ by their number.
    void useAlarmLayout(int layout);
    // Channels 1 to count, the last one the time channel; channel c takes three ranges from 2 + c (wrapping
    // round the range table) and allows an EU range when c is even.
    static std::vector<SimChannelSetup> makeChannels(int count);

    uint16_t physicalMemoryK;
    // The length of the alarm details the logger sends, its channel or program byte included: 0 when it has
    // no hardware alarms, else 3, 5, 9, 17 or 21 (programs).
    int alarmLayout;
    bool alarmsInChannelReply = false;
    std::map<uint8_t, QByteArray> ranges; // range index to range record
    std::vector<SimChannelSetup> channels;
    std::array<QByteArray, AlarmPrograms> alarmPrograms; // 20 bytes each, after the program byte
    std::vector<std::array<uint8_t, 4>> transmitters;    // id high and low, volts in tenths, reliability
    QByteArray runText;
    std::array<uint8_t, 2> scanWindowHours{0, 0};
    // SpecialMode 2: A x -100, B x 1000000, C and D, as the identification carries them.
    std::array<uint16_t, 4> coefficientWords{5000, 5000, 450, 300};
};
