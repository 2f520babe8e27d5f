#pragma once
// Every guess the simulated logger makes about the real one, in one place. The frames, check bytes, command
// letters, lengths and payload layouts are not guesses: they follow the program's protocol. What the logger
// does between and around them (its timing, when it sleeps, what it holds) is guessed here.

#include <cstdint>

namespace SimGuesses {

// Waking: a run of NULs at least one wake block long, then a quiet gap.
constexpr int MinimumWakeNuls = 30;
constexpr int WakeQuietGapMs = 20;

// The logger falls asleep this long after its last frame; a little longer than the program's awake window.
constexpr int IdleSleepMs = 12000;

// A frame that stops half-way is dropped after this long, so the next frame is read afresh.
constexpr int FrameAbandonMs = 500;

// A fault that splits a reply holds its second half back this long, and a fault that delays a reply holds all
// of it back as long: longer than any per-byte time-out.
constexpr int InterByteGapMs = 1500;
// Bytes a faulty line puts before a reply, and NULs a line that echoes puts before the wake reply.
constexpr char LeadingGarbage[] = "#~";
constexpr int EchoedNuls = 12;

// Identity of the default logger.
constexpr char TypeLetter = 'K';
constexpr char ModelLetter = '1';
constexpr uint8_t SerialHigh = 0x12;
constexpr uint8_t SerialLow = 0x34;
constexpr uint16_t Sequence = 0x0101;
constexpr uint8_t Firmware = 0x21;
constexpr uint8_t NoChannels = 9; // eight inputs and the time channel
constexpr uint8_t UsedChannels = 8;
constexpr uint16_t MemoryK = 32;  // memory in use, thousands of readings
constexpr uint8_t RecordLength = 16;
constexpr int ExtendedIdentLength = 34;
constexpr int ShortIdentLength = 20;

// The status record keeps two digits of the sensor switch-on time; a longer time shows its last two.
constexpr int StatusSensorModulus = 100;

// Its whole memory, in thousands of readings; a memory size beyond it is cut to it.
constexpr uint16_t PhysicalMemoryK = 128;
// Its range table: one type at indexes 2 to 12, and the time channel's range (elapsed time, type 70).
constexpr uint8_t FirstRange = 2;
constexpr uint8_t LastRange = 12;
constexpr uint8_t RangeType = 34;
constexpr uint8_t TimeRange = 70;
constexpr uint8_t TimeRangeType = 70;
// An event range ('='): eight bits read as lamps. No input is on it unless a test or an option puts one there.
constexpr uint8_t EventRange = 13;
constexpr uint8_t EventRangeType = '=';
// It has no hardware alarms (it answers 'W' with 'E'); a test gives it a layout by the length of a 'W'
// reply's data. Each channel holds high and low start levels for the layout of 5.
constexpr int AlarmLayout = 0;
constexpr char RunText[] = "Simulated run";

// The configuration checksums of the identification. By default the logger reports 0,0, so the program reads
// its configuration in full at every contact. Reporting them, it gives the range pair computed over what the
// program can read of it: its channels' ranges, the engineering-unit ranges of the channels that allow one,
// the range table from the lowest to the highest index any channel supports (an index inside no channel's
// hardware limits counting as zeros with blank units), and with hardware alarms each logged channel's levels
// as the program decodes them.
constexpr bool ReportsChecksums = false;

// The default logger holds one run of this many reading sets, not logging.
constexpr int SampleRunReadingSets = 50;

// An energy logger: the width of each of its meters' 40 parameters in a readings reply (the energy counters
// 0 to 3 take four bytes, the rest two), a reading that follows the meter's address and the parameter, and
// the length of the meter records in its downloads.
constexpr int energyReadingWidth(int parameter) { return parameter < 4 ? 4 : 2; }
constexpr uint32_t energyReading(uint8_t address, int parameter) { return 1000u * address + 10u * uint32_t(parameter); }
constexpr uint8_t EnergyRecordLength = 16;

// A run header asked for a run the logger does not hold gets the error reply.
// Letters the logger does not know get the error reply 'E' with no data.

// The modem in front of the logger. A pseudo-terminal carries no DTR, so closing the line does not hang a call
// up: only an escape and ATH end it. With the call up, in command mode after the escape, a dial gets this result
// and leaves the call as it is.
constexpr char DialWhileOffHookResult[] = "ERROR";

} // namespace SimGuesses
