/*
 * Computes the link's XOR and additive checks and wraps records into frames. buildFrame(letter,
 * data) first builds the LEN, letter and data record, then frames it. This way the checks cover
 * exactly the record that is queued.
 */
#include "FrameCodec.h"

FrameCodec::Checks FrameCodec::extendChecks(Checks checks, const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        checks.xorCheck ^= bytes[i];
        // The uint8_t cast keeps the sum modulo 256.
        checks.sumCheck = uint8_t(checks.sumCheck + bytes[i]);
    }
    return checks;
}

FrameCodec::Checks FrameCodec::computeChecks(const uint8_t* record, size_t count)
{
    return extendChecks(seedChecks(), record, count);
}

FrameCodec::Checks FrameCodec::computeChecks(QByteArrayView record)
{
    return computeChecks(reinterpret_cast<const uint8_t*>(record.data()), size_t(record.size()));
}

QByteArray FrameCodec::buildFrame(QByteArrayView record)
{
    const Checks checks = computeChecks(record);
    QByteArray frame;
    frame.reserve(record.size() + 4);
    frame.append(char(Star)).append(char(Star)).append(record);
    frame.append(char(checks.xorCheck)).append(char(checks.sumCheck));
    return frame;
}

QByteArray FrameCodec::buildRecord(char letter, QByteArrayView data)
{
    // LEN is data + 3 and must fit in 255, so at most 252 data bytes; more gives an empty record.
    if (data.size() + MinimumLength > MaximumLength)
        return {};
    QByteArray record;
    record.reserve(data.size() + 2);
    record.append(char(data.size() + MinimumLength)).append(letter).append(data);
    return record;
}

QByteArray FrameCodec::buildFrame(char letter, QByteArrayView data)
{
    const QByteArray record = buildRecord(letter, data);
    // An empty record means the data did not fit, so the frame is empty too.
    return record.isEmpty() ? QByteArray() : buildFrame(record);
}
