#pragma once
// A units field of a channel or range record (six characters and a NUL, the degree sign as byte 176) as text.

#include <QString>

#include <cstring>

inline QString UnitsText(const char (&units)[7])
{
    return QString::fromLatin1(units, int(qstrnlen(units, 6)));
}
