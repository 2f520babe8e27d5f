#pragma once
// Bounded access to the data bytes of one logger reply. Nothing is read past the data count: a byte past it
// reads as 0, and a field that does not fit reports that it is missing.

#include <algorithm>
#include <cstdint>
#include <optional>

class ReplyBytes {
public:
    ReplyBytes(const uint8_t* data, int count) : data_(data), count_(data ? std::max(count, 0) : 0) {}

    int count() const { return count_; }
    const uint8_t* data() const { return data_; }
    bool has(int at, int width = 1) const { return at >= 0 && width >= 0 && at + width <= count_; }

    uint8_t byte(int at) const { return has(at) ? data_[at] : 0; }
    // A 16-bit number, high byte first.
    uint16_t word(int at) const { return uint16_t(byte(at) << 8 | byte(at + 1)); }
    const char* text(int at) const { return reinterpret_cast<const char*>(data_ + at); }

    // A number written as width decimal digits, most significant first; nothing when the field does not fit
    // or holds anything but digits.
    std::optional<int> digits(int at, int width) const
    {
        if (!has(at, width))
            return std::nullopt;
        int value = 0;
        for (int i = at; i < at + width; ++i) {
            if (data_[i] < '0' || data_[i] > '9')
                return std::nullopt;
            value = value * 10 + (data_[i] - '0');
        }
        return value;
    }

    // The bytes from at on; empty when at lies past the end.
    ReplyBytes from(int at) const
    {
        const int start = std::clamp(at, 0, count_);
        return ReplyBytes(data_ ? data_ + start : nullptr, count_ - start);
    }

private:
    const uint8_t* data_;
    int count_;
};
