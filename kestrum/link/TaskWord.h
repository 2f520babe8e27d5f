#pragma once
// The comms window's task word: the step of the configuration chain, or of a refresh after new settings, that
// the next real memory reply ('G') runs. 0 when no task is pending.

#include <cstdint>

namespace TaskWord {
constexpr uint8_t None = 0;
constexpr uint8_t GetBasicChannelInfo = 1;
constexpr uint8_t GetBasicRangeInfo = 2;
constexpr uint8_t TryGettingAlarmInfo = 3;
constexpr uint8_t GetRestOfAlarmInfo = 4;
constexpr uint8_t GetBasicEUHWRangesInfo = 5;
constexpr uint8_t GetRestOfRangeInfo = 6;
constexpr uint8_t SendNewRangeInfo = 7;
constexpr uint8_t SendNewAlarmPrograms = 8;
constexpr uint8_t NewSetupOpened = 9;
constexpr uint8_t UpdateChannelInfo = 10;
constexpr uint8_t UpdateAlarmPrograms = 11;
} // namespace TaskWord
