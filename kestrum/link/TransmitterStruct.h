#pragma once
// One radio transmitter of the last transmitter reply.

#include <cstdint>

struct TransmitterStruct {
    uint32_t TxId = 0;          // a 16-bit number
    int16_t Reliability = 0;    // per cent, at most 100
    float TxBatVolts = 0;       // 0 when the transmitter reported no voltage
};
