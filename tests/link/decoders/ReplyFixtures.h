#pragma once
// Byte fixtures of logger replies, shared by the decoder tests and the fuzz target's seed corpus.

#include <QByteArray>
#include <initializer_list>
#include <string>

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

inline QByteArray text(const std::string& value)
{
    return QByteArray(value.data(), qsizetype(value.size()));
}

inline QByteArray word(int value)
{
    return bytes({(value >> 8) & 0xFF, value & 0xFF});
}

// Type 34, one decimal, span 1000, minimum -200, full scale 4000, units "'C" (degrees C on the wire).
inline QByteArray rangeRecord(int type = 34)
{
    return bytes({type, 1}) + word(1000) + word(-200 & 0xFFFF) + word(4000) + text("'C    ");
}

inline QByteArray namePadded(const std::string& name)
{
    return text(name + std::string(24 - name.size(), ' '));
}

// A 'c' or 'u' reply: channel, range number, range record, then an alarm block and a name when given.
inline QByteArray channelReply(int channel, int range, const QByteArray& alarmBlock = {}, const QByteArray& name = {})
{
    return bytes({channel, range}) + rangeRecord() + alarmBlock + name;
}

// The composite status reply: the 'A' record, '.', the 'G' record, a blank, the clock, start time and date,
// log and scan intervals, and the volts. 85 bytes with a log interval of 8.
inline QByteArray statusReply(const std::string& logInterval = "00:10:00", const std::string& scanInterval = "00:00:00")
{
    std::string reply = "1000003205";
    reply += char(0x01); // date format
    reply += "0.";
    reply += "0001234,0030766 ";
    reply += "12:34:56" "08:00:00" "15/03/24" "16/03/24";
    reply += logInterval + scanInterval + "6.2,12.5";
    return text(reply);
}

// An extended identification: serial K10512-0345, firmware byte 0x23, 17 channels, 4 used, 256 bytes of
// data, 2 runs, 128 K of memory, checksums 5A and A5.
inline QByteArray identification()
{
    return bytes({0x4A, 0x22, 0x4B, 0x31, 0x05, 0x0C, 0x01, 0x59, 0x23, 17, 4, 0x00, 0x01, 0x00, 0, 2,
                  0, '0', 16, 2, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0xA5, 0, 0});
}

