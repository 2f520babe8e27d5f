#pragma once
// What one simulated logger holds: identity, status, clock settings, channels and recorded runs. Plain data;
// the command handlers read and change it.

#include "SimEnergy.h"
#include "SimGuesses.h"
#include "SimSetup.h"

#include <QByteArray>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

// One recorded run: its miniheader fields and its readings (16-bit little-endian reading sets).
struct SimRun {
    uint8_t byte3 = 0;
    uint8_t byte4 = 0;
    uint32_t logInterval = 600; // in time units (header byte 14: seconds by default)
    uint32_t secondInterval = 0;
    std::array<uint8_t, 6> start{0, 0, 8, 16, 3, 24}; // second, minute, hour, day, month, two-digit year
    std::array<uint8_t, 6> end{0, 10, 8, 16, 3, 24};
    QByteArray text = "Run";    // at most 40 bytes
    QByteArray readings;
};

struct SimLogger {
    SimLogger();

    // A logger of count channels (at least the default nine; the last the time channel); the channels added
    // are off, so the recorded runs stay as they are.
    void setChannelCount(uint8_t count);

    uint32_t networkAddress = 1;
    bool awake = false;
    std::chrono::steady_clock::time_point lastActivity; // the wake or the last frame it answered

    // Identification.
    char typeLetter = SimGuesses::TypeLetter;
    char modelLetter = SimGuesses::ModelLetter;
    uint8_t serialHigh = SimGuesses::SerialHigh;
    uint8_t serialLow = SimGuesses::SerialLow;
    uint16_t sequence = SimGuesses::Sequence;
    uint8_t firmware = SimGuesses::Firmware;
    uint8_t noChannels = SimGuesses::NoChannels;
    uint8_t timeExponent = 0;
    uint8_t trigger = 0;
    uint8_t recordLength = SimGuesses::RecordLength;
    uint16_t memoryK = SimGuesses::MemoryK;
    uint8_t specialMode = 0;
    bool extendedIdent = true;
    bool reportsChecksums = SimGuesses::ReportsChecksums;

    // Status record.
    char logStatus = '1';
    char memMode = '0';
    char extTrig = '0';
    char logMode = '0';
    int sensorOn = 5;
    char dateFormat = '0';
    char buttons = '0';

    // Clock and intervals, as the logger reports them.
    int clockOffsetSeconds = 0; // the logger's clock against the host's
    QByteArray startTime = "08:00:00";
    QByteArray startDate = "16/03/24";
    QByteArray logInterval = "00:10:00"; // with ".250" or the like for a fraction of a second
    QByteArray scanInterval = "00:00:00";
    QByteArray volts = "6.2,12.5";

    // Range index of each channel; 0 is off. The last channel is the time channel.
    std::vector<uint8_t> channelRanges;
    // Words the readings request 'H' gives a channel in turn, marker codes included, the last one repeating;
    // a channel without a script reads a function of the time.
    std::map<size_t, std::vector<uint16_t>> meterScript;
    std::map<size_t, size_t> meterScriptPlace;

    SimSetup setup;

    // An energy logger identifies itself by 'E' and answers its meter commands from its bus.
    bool energyLogger = false;
    SimEnergyBus energy;

    // A set command of a letter listed here stores these bytes in place of those it brought, as a logger that
    // adjusts a setting to the closest value it can take.
    std::map<char, QByteArray> keptInstead;

    std::vector<SimRun> runs;
    QByteArray transferStream; // what the 't' blocks carry, chosen by the last 'x'

    // Every channel in use: each input on the first range its hardware takes, the time channel on its own.
    void useAllChannels();
    void makeEventChannel(size_t channel);
    uint16_t nextMeterWord(size_t channel, uint16_t timed);

    // The range record a channel uses: its engineering-unit range on range 1, else the range table's entry.
    QByteArray channelRangeRecord(size_t channel) const;
    // The channels whose range is not 0: the identification's channels in use, as the channel setup left them.
    uint8_t usedChannelCount() const;
    uint32_t dataLength() const;   // all runs' miniheaders and readings
    uint32_t readingsUsed() const; // memory used, in readings
};
