#pragma once
// Command data built field by field; 16-bit numbers go high byte first, from the low 16 bits of the value.

#include "TMarlot.h"

#include <QByteArray>
#include <cstdint>

class CommandData {
public:
    CommandData& byte(int value)
    {
        bytes_.append(char(uint8_t(value)));
        return *this;
    }
    CommandData& word(int value) { return byte(value >> 8).byte(value); }
    // A fixed-width text: blank-padded, the degree sign as an apostrophe.
    CommandData& text(const char* source, int length)
    {
        QByteArray field(length, ' ');
        TMarlot::CopyCommandText(length, field.data(), source);
        bytes_.append(field);
        return *this;
    }
    CommandData& chars(const char* source, int length)
    {
        bytes_.append(source, length);
        return *this;
    }
    CommandData& zeros(int count)
    {
        bytes_.append(QByteArray(count, '\0'));
        return *this;
    }
    int size() const { return int(bytes_.size()); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes_.constData()); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};
