/*
 * Checks CommandRing, the queue that holds command records until they are framed and sent. Each
 * record is a length byte worth the data count plus three, then the letter, then the data. A
 * record is appended whole, and read back whole with front() and advance() until isEmpty(). The
 * tests cover order across the wrap point and growth instead of overwriting. They also cover
 * refused lengths, the size limit, and clear().
 */
#include "kestrum/link/CommandRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Result = CommandRing::AppendResult;

// The length byte is dataBytes + 3 while the record is dataBytes + 2 bytes long, so record('t', 2,
// 1) gives 05 74 01 01.
QByteArray record(char letter, int dataBytes, char fill)
{
    QByteArray bytes;
    bytes.append(char(dataBytes + 3)).append(letter).append(QByteArray(dataBytes, fill));
    return bytes;
}

Result append(CommandRing& ring, const QByteArray& rec)
{
    // The length byte and the letter are passed apart, and the data pointer starts after them.
    return ring.append(uint8_t(rec[0]), rec[1], reinterpret_cast<const uint8_t*>(rec.constData()) + 2);
}

std::vector<QByteArray> drain(CommandRing& ring)
{
    std::vector<QByteArray> records;
    while (!ring.isEmpty()) {
        // front() returns the whole record, length byte included, so it can be compared with
        // record().
        records.push_back(ring.front());
        ring.advance();
    }
    return records;
}

TEST(CommandRing, RecordsComeOutInOrderAcrossTheWrap)
{
    CommandRing ring;
    // Step the indexes close to the end of the buffer, so the next records wrap past it.
    for (int i = 0; i < 110; ++i) { // 9 bytes each
        ASSERT_EQ(append(ring, record('A', 7, 'p')), Result::Appended);
        ring.advance();
    }
    EXPECT_EQ(ring.readIndex(), 990u);
    const std::vector<QByteArray> batch = {record('X', 20, 'x'), record('A', 0, 0), record('t', 2, 1)};
    for (const QByteArray& rec : batch)
        ASSERT_EQ(append(ring, rec), Result::Appended);
    // The batch wrapped into space that was already read, so the ring did not grow.
    EXPECT_EQ(ring.size(), CommandRing::InitialSize);
    EXPECT_EQ(drain(ring), batch);
    // front() on an empty ring gives an empty array.
    EXPECT_TRUE(ring.front().isEmpty());
}

TEST(CommandRing, ALongBatchGrowsTheRingInsteadOfOverwritingWaitingRecords)
{
    CommandRing ring;
    // Five records of 152 bytes, each read at once, move both indexes to 760 before the batch.
    for (int i = 0; i < 5; ++i) { // start from a wrapped position
        append(ring, record('A', 150, 'w'));
        ring.advance();
    }
    std::vector<QByteArray> batch;
    for (int channel = 0; channel < 125; ++channel)
        batch.push_back(record('q', 16, char(channel)));
    for (const QByteArray& rec : batch)
        ASSERT_EQ(append(ring, rec), Result::Appended);
    EXPECT_GT(ring.size(), CommandRing::InitialSize);
    // Each record('q', 16) takes 18 bytes, so 125 of them leave 2250 bytes waiting.
    EXPECT_EQ(ring.pendingBytes(), 125u * 18u);
    EXPECT_EQ(drain(ring), batch);
}

TEST(CommandRing, RefusesBadLengthsAndABatchBeyondTheLimit)
{
    CommandRing ring;
    const uint8_t data[2] = {};
    // Lengths 2, 0 and 256 are all refused, and none of them leaves anything queued.
    EXPECT_EQ(ring.append(2, 'A', data), Result::BadLength);
    EXPECT_EQ(ring.append(0, 'A', data), Result::BadLength);
    EXPECT_EQ(ring.append(256, 'A', data), Result::BadLength);
    EXPECT_TRUE(ring.isEmpty());

    // The longest record has 252 data bytes and length byte 255, so it takes 254 bytes in the
    // ring.
    const QByteArray longest = record('X', 252, 'x');
    size_t queued = 0;
    while (append(ring, longest) == Result::Appended)
        ++queued;
    // The ring grows to MaximumSize and refuses the next record, having queued (MaximumSize − 1) /
    // 254 records.
    EXPECT_EQ(queued, (CommandRing::MaximumSize - 1) / 254);
    EXPECT_EQ(ring.size(), CommandRing::MaximumSize);
    // The refusal overwrote nothing: the first record is still at the front.
    EXPECT_EQ(ring.front(), longest);
}

TEST(CommandRing, ClearDropsWhatWaits)
{
    CommandRing ring;
    append(ring, record('A', 0, 0));
    append(ring, record('G', 0, 0));
    ring.advance();
    // clear() drops the waiting 'G' and sets the read index equal to the write index.
    ring.clear();
    EXPECT_TRUE(ring.isEmpty());
    EXPECT_EQ(ring.readIndex(), ring.writeIndex());
    append(ring, record('O', 0, 0));
    // After the clear, only the record appended later comes out.
    EXPECT_EQ(drain(ring), std::vector<QByteArray>{record('O', 0, 0)});
}

} // namespace
