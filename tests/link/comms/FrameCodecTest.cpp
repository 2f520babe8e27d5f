#include "kestrum/link/FrameCodec.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

TEST(FrameCodec, FramesMatchTheProtocolFixtures)
{
    // 'A': XOR 03^41 = 42, SUM 54+03+41 = 98. The wake reply '@': 43 and 97.
    EXPECT_EQ(FrameCodec::buildFrame('A', {}), bytes({0x2A, 0x2A, 0x03, 0x41, 0x42, 0x98}));
    EXPECT_EQ(FrameCodec::buildFrame('@', {}), bytes({0x2A, 0x2A, 0x03, 0x40, 0x43, 0x97}));
    // A record from the ring frames the same way as letter and data.
    EXPECT_EQ(FrameCodec::buildFrame(bytes({0x05, 't', 0x00, 0x01})), FrameCodec::buildFrame('t', bytes({0x00, 0x01})));
}

TEST(FrameCodec, SumWrapsAndXorCoversTheLength)
{
    // 0x54 + 0x05 + 0x74 + 0xFF + 0xFF wraps modulo 256; XOR starts from LEN, not from the letter.
    const QByteArray frame = FrameCodec::buildFrame('t', bytes({0xFF, 0xFF}));
    EXPECT_EQ(uint8_t(frame[2]), 0x05);
    EXPECT_EQ(uint8_t(frame[6]), 0x05 ^ 0x74 ^ 0xFF ^ 0xFF);
    EXPECT_EQ(uint8_t(frame[7]), (0x54 + 0x05 + 0x74 + 0xFF + 0xFF) % 256);
}

TEST(FrameCodec, RecordsLongerThanALengthByteAreNotBuilt)
{
    EXPECT_EQ(FrameCodec::buildRecord('X', QByteArray(252, 'a')).size(), 254);
    EXPECT_TRUE(FrameCodec::buildRecord('X', QByteArray(253, 'a')).isEmpty());
    EXPECT_TRUE(FrameCodec::buildFrame('X', QByteArray(253, 'a')).isEmpty());
}

} // namespace
