#pragma once
// The byte layout of 1000-series DAT files and the rules every reader and writer of them shares.
//
// A file is a global header ('J', its length, ...), one channel record of 16 or 24 bytes per logged channel,
// then the runs: each a miniheader (0xB0 0xFF, its length, ...) followed by interleaved 16-bit readings.
// Numbers in the header and the channel records are big-endian; those in miniheaders and readings are
// little-endian.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace datformat {

constexpr int MinFileSize = 62;
constexpr int MaxFileSize = 10'000'000;

// Global header offsets.
constexpr char HeaderMark = 'J';
constexpr char LoggerType1000 = 'K';
constexpr char LoggerTypeEnergy = 'E'; // an energy logger's file: downloaded here, graphed and exported elsewhere
constexpr int HdrLength = 1;
constexpr int HdrLoggerType = 2;
constexpr int HdrModel = 3;
constexpr int HdrSerialPart1 = 4;
constexpr int HdrSerialPart2 = 5;
constexpr int HdrSerialSequence = 6;  // 2 bytes
constexpr int HdrFirmware = 8;
constexpr int HdrChannels = 9;
constexpr int HdrChannelsLogged = 10;
constexpr int HdrDataLength = 11;     // 3 bytes
constexpr int HdrTimeExponent = 14;
constexpr int HdrRunsInMemory = 15;
constexpr int HdrTrigger = 16;
constexpr int HdrLogMode = 17;
constexpr int HdrRecordLength = 18;
constexpr int HdrRunsInFile = 19;
constexpr int HdrSpecialCode = 24;
constexpr int HdrCoefficientA = 26;   // 2 bytes each, A to D
constexpr int MinHeaderLength = 20;   // the fields up to the runs in this file
constexpr int SpecialCodeMinHeaderLength = 21;

constexpr int ShortRecordLength = 16;
constexpr int LongRecordLength = 24;   // adds the four alarm levels

// Channel record offsets.
constexpr int ChnNumber = 0;
constexpr int ChnRange = 1;
constexpr int ChnType = 2;
constexpr int ChnDecimal = 3;
constexpr int ChnSpan = 4;
constexpr int ChnMin = 6;
constexpr int ChnMaxVal = 8;
constexpr int ChnUnits = 10;
constexpr int UnitsWidth = 6;
constexpr int ChnHighStart = 16;
constexpr int ChnHighStop = 18;
constexpr int ChnLowStop = 20;
constexpr int ChnLowStart = 22;
constexpr uint16_t UnsetAlarmLevel = 0xFFFF;

// Miniheader offsets.
constexpr uint8_t MiniheaderMark0 = 0xB0;
constexpr uint8_t MiniheaderMark1 = 0xFF;
constexpr int MhLength = 2;
constexpr int MhRunByte3 = 3;
constexpr int MhRunByte4 = 4;
constexpr int MhDataLength = 5;       // 3 bytes
constexpr int MhLogInterval = 8;      // 3 bytes
constexpr int MhSecondInterval = 11;  // 3 bytes
constexpr int MhStart = 14;           // second, minute, hour, day, month, two-digit year
constexpr int MhEnd = 20;
constexpr int MinMiniheaderLength = 26;
constexpr int MaxRunTextLength = 40;
constexpr int MaxMiniheaderLength = MinMiniheaderLength + MaxRunTextLength;

constexpr uint32_t Max24Bit = 0xFFFFFF;

// Range type codes the model tests.
constexpr char TimeChannelType = 'F';
constexpr int FirstTemperatureType = 31;
constexpr int LastTemperatureType = 39;

// Raw codes that are markers, not values.
enum MarkerCode : uint16_t {
    MaxTimeCode = 0xFD20,   // in a time channel: 64800 time units have passed
    HighCode = 0xFFA1,
    LowCode = 0xFFA2,
    UnsetCode = 0xFFA3,
    OpenCode = 0xFFA4,
    MiniheaderStartCode = 0xFFB0,
    DummyCode = 0xFFFC,
};
constexpr int TimeUnitsPerWrap = 64800;

inline uint8_t byteAt(const uint8_t* p, int offset) { return p[offset]; }
inline uint16_t bigEndian16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t bigEndian24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
inline uint16_t littleEndian16(const uint8_t* p) { return uint16_t(p[1] << 8 | p[0]); }
inline uint32_t littleEndian24(const uint8_t* p) { return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }
void putBigEndian16(uint8_t* p, uint16_t value);
void putBigEndian24(uint8_t* p, uint32_t value);
void putLittleEndian16(uint8_t* p, uint16_t value);
void putLittleEndian24(uint8_t* p, uint32_t value);

// Offset of the global header: 0 when the file starts with 'J', else the first 'J' that opens a plausible
// 1000-series header (type 'K', logged channels within the logger's, records of 16 or 24 bytes); -1 if none.
int findHeader(QByteArrayView image);
// The first miniheader at or after from: 0xB0 0xFF and a length of 26 to 66; -1 if none.
int findFirstMiniheader(QByteArrayView image, int from);
bool isRecordLength(int length);

// "K10512-0345": type letter, model digit, the two serial parts as two digits each, "-", the sequence.
QString serialText(char loggerType, uint8_t model, uint8_t part1, uint8_t part2, uint16_t sequence);
QString cfgFileName(const QString& serial);
QString dcmFileName(const QString& serial);

// Seconds in one time unit: 10 to the power of the header's signed time exponent.
double timeUnitSeconds(int exponent);
// Whole time units in a span of milliseconds (truncated), saturating at INT64_MAX for absurd exponents.
int64_t timeUnitsFromMs(int64_t milliseconds, int exponent);

} // namespace datformat
