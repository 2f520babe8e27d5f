#pragma once
// The frame of the logger link, the same in both directions: '*', '*', LEN, the letter, LEN-3 data bytes, an
// XOR check and an additive check. Both checks cover LEN, the letter and the data (the command record as it is
// queued), never the two '*'.

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

class FrameCodec {
public:
    static constexpr uint8_t Star = '*';
    static constexpr uint8_t SumSeed = 0x54;
    static constexpr size_t HeaderSize = 4; // '*', '*', LEN, letter
    static constexpr size_t CheckSize = 2;
    static constexpr int MinimumLength = 3;  // LEN of a frame with no data
    static constexpr int MaximumLength = 255;

    struct Checks {
        uint8_t xorCheck = 0;
        uint8_t sumCheck = 0;
        bool operator==(const Checks&) const = default;
    };

    // Over a command record: LEN, the letter and the data (LEN-1 bytes).
    static Checks computeChecks(const uint8_t* record, size_t count);
    static Checks computeChecks(QByteArrayView record);
    // Continues checks over further bytes (the data of a reply whose header is already checked).
    static Checks extendChecks(Checks checks, const uint8_t* bytes, size_t count);
    static Checks seedChecks() { return {0, SumSeed}; }

    // '*', '*', the record, XOR, SUM: LEN+3 bytes.
    static QByteArray buildFrame(QByteArrayView record);
    static QByteArray buildFrame(char letter, QByteArrayView data);
    // LEN, letter, data: the record layout of the command ring and the setup files. Empty when data do not fit.
    static QByteArray buildRecord(char letter, QByteArrayView data);
};
