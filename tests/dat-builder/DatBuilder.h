#pragma once
// Writes DAT file bytes field by field, so that tests say what a file holds rather than spell its bytes.
// The defaults make a valid file of a 4-channel 'K' logger, serial K10512-0345, with no runs.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace datbuilder {

// Second, minute, hour, day, month, two-digit year, as a miniheader stores them.
using RunTime = std::array<uint8_t, 6>;

struct ChannelRecord {
    uint8_t number = 0;
    uint8_t range = 2;
    uint8_t type = 31;
    uint8_t decimal = 1;
    uint16_t span = 1000;
    int16_t min = -200;
    uint16_t maxVal = 4000;
    QByteArray units = "'C    ";
    // Written in 24-byte records only, in file order: high start, high stop, low stop, low start.
    std::array<uint16_t, 4> alarms = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
};

struct RunRecord {
    QByteArray text;
    uint32_t logInterval = 60;
    uint32_t secondInterval = 0;
    RunTime start = {0, 0, 12, 1, 6, 24};
    RunTime end = {0, 0, 13, 1, 6, 24};
    std::vector<uint16_t> readings; // interleaved, one word per logged channel per set
};

struct DatFile {
    QByteArray leadingBytes;        // written before the header
    int headerLength = 20;
    char loggerType = 'K';
    char model = '1';
    uint8_t serialPart1 = 5;
    uint8_t serialPart2 = 12;
    uint16_t serialSequence = 345;
    uint8_t firmware = 0x32;
    uint8_t noChannels = 4;
    uint8_t timeExponent = 0;
    uint8_t runsInMemory = 1;
    uint8_t trigger = 0;
    uint8_t logMode = 0;
    uint8_t recordLength = 16;
    uint8_t specialCode = 0;        // written when the header is long enough for it
    std::array<uint16_t, 4> coefficientWords = {};
    std::vector<ChannelRecord> channels;
    std::vector<RunRecord> runs;

    QByteArray bytes() const;
};

// Offsets in bytes() of the header, the first channel record and the first miniheader.
int headerOffset(const DatFile& file);
int firstRecordOffset(const DatFile& file);
int firstMiniheaderOffset(const DatFile& file);

// The usual test file: channels 0, 1 and 2 of the 4-channel logger (range type 31, units 'C), 16-byte
// records, and the given runs.
DatFile threeChannelFile(std::vector<RunRecord> runs);
// A logger of channels + 1 inputs logging channels 0 to channels - 1 with the default record, and no runs.
DatFile loggingChannelsFile(int channels);
// A run of n reading sets whose readings count up from first.
RunRecord countingRun(int sets, int channels, uint16_t first = 100);

} // namespace datbuilder
