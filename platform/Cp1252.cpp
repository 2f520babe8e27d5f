/*
 * Converts between Windows-1252 bytes and Qt strings one unit at a time. Each byte gives exactly
 * one QChar and each UTF-16 unit exactly one byte, which is why both directions reserve the
 * input's length. Only bytes 0x80..0x9F go through the table.
 */
#include "platform/Cp1252.h"

#include <array>

namespace platform {
namespace {

// Bytes 0x80..0x9F; the rest of the code page equals Latin-1. Unassigned bytes map to themselves.
constexpr std::array<char16_t, 32> HighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar charFor(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(HighControlBlock[byte - 0x80]);
    return QChar(byte);
}

char byteFor(QChar ch)
{
    const char16_t code = ch.unicode();
    // Code points 0x80..0x9F are left out of the direct ranges, so they get a byte only if the
    // table lists them.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (size_t i = 0; i < HighControlBlock.size(); ++i)
        if (HighControlBlock[i] == code)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString fromCp1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    // The cast to unsigned char comes first, so bytes above 0x7F stay positive and index the table
    // from 0x80.
    for (char byte : bytes)
        text.append(charFor(static_cast<unsigned char>(byte)));
    return text;
}

QString fromCp1252(std::string_view bytes)
{
    return fromCp1252(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QByteArray toCp1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text)
        bytes.append(byteFor(ch));
    return bytes;
}

std::string toCp1252String(QStringView text)
{
    const QByteArray bytes = toCp1252(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace platform
