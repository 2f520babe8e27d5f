#pragma once
// The time unit of a DAT file (header byte 14): times in the miniheaders and the time channel count units of
// 10^(the byte, signed) seconds. Elapsed times are shown in a display unit of 1 second, except for the bytes
// 0x80 to 0xFE, whose display unit is 10^(byte - 256) seconds.

#include <cstdint>
#include <string>

namespace palix {

class TimeScale {
public:
    explicit TimeScale(std::uint8_t exponentByte);

    std::int64_t wholeSeconds(std::int64_t units) const; // units >= 0
    double seconds(std::int64_t units) const;
    double displayUnit() const { return displayUnit_; }
    // The recording interval of the header file: "%0.3f seconds" in a display unit other than 1 second,
    // otherwise "%02d:%02d:%02d", or "%02d:%02d:%02.3f" when a unit is not one second.
    std::string intervalText(std::uint32_t interval) const;

private:
    int exponent_;
    double unitSeconds_;
    double displayUnit_;
};

} // namespace palix
