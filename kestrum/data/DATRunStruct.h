#pragma once
// One run of a DAT file: its miniheader fields and a copy of its readings.

#include "platform/DayTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>

struct DATRunStruct {
    uint8_t MiniheaderLength = 0;
    char RunByte3 = 0;
    char RunByte4 = 0;
    int DataLength = 0;             // bytes of readings
    int ReadingsPerChannel = 0;     // DataLength / 2 / channels logged
    double LogInterval = 0;         // days
    double SecondInterval = 0;      // days
    platform::DayTime Start = 0;
    platform::DayTime End = 0;
    QString RunText;
    // Interleaved 16-bit little-endian raw readings, DataLength bytes. They stay in the loaded file image,
    // which every run (and every copy of one) keeps alive, so a load costs no second copy of the data.
    QByteArrayView Readings;
    std::shared_ptr<const QByteArray> FileImage;
    int MiniheaderPosition = 0;     // offset of the miniheader in the file
};
