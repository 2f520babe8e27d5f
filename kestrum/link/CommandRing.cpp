/*
 * Keeps command records in a vector used as a ring. append grows the ring when needed, then writes
 * LEN, letter and data followed by a 0 end mark. front copies the record at the read index,
 * advance steps past it, and clear drops everything by moving the write index onto the read index.
 */
#include "CommandRing.h"

#include "FrameCodec.h"

#include <algorithm>

CommandRing::CommandRing() : bytes_(InitialSize, 0) {}

size_t CommandRing::pendingBytes() const
{
    // The size is added before subtracting so the unsigned result stays right across the wrap:
    // size 1000, write index 10 and read index 990 give 20.
    return (writeIndex_ + bytes_.size() - readIndex_) % bytes_.size();
}

bool CommandRing::makeRoom(size_t recordBytes)
{
    const size_t needed = pendingBytes() + recordBytes + 1; // and the end mark
    if (needed <= bytes_.size())
        return true;
    if (needed > MaximumSize)
        return false;
    size_t grown = bytes_.size();
    // Doubles from the current size, so 1000 with 2500 needed becomes 4000. The cap cannot fall
    // below needed, because needed was already checked against MaximumSize.
    while (grown < needed)
        grown *= 2;
    grown = std::min(grown, MaximumSize);
    std::vector<uint8_t> moved(grown, 0);
    const size_t pending = pendingBytes();
    for (size_t i = 0; i < pending; ++i)
        moved[i] = at(uint32_t(readIndex_ + i));
    bytes_.swap(moved);
    readIndex_ = 0;
    writeIndex_ = uint32_t(pending);
    return true;
}

CommandRing::AppendResult CommandRing::append(int length, char letter, const uint8_t* data)
{
    // A LEN below 3 would leave the ring unable to step past the record.
    if (length < FrameCodec::MinimumLength || length > FrameCodec::MaximumLength)
        return AppendResult::BadLength;
    const size_t recordBytes = size_t(length) - 1;
    if (!makeRoom(recordBytes))
        return AppendResult::Full;
    put(writeIndex_, uint8_t(length));
    put(writeIndex_ + 1, uint8_t(letter));
    for (size_t i = 0; i + 2 < recordBytes; ++i)
        put(uint32_t(writeIndex_ + 2 + i), data[i]);
    writeIndex_ = uint32_t((writeIndex_ + recordBytes) % bytes_.size());
    // The extra byte that makeRoom counts keeps this end mark from landing on the oldest waiting
    // record.
    put(writeIndex_, 0);
    return AppendResult::Appended;
}

QByteArray CommandRing::front() const
{
    const uint8_t length = at(readIndex_);
    if (length == 0)
        return {};
    QByteArray record(length - 1, '\0');
    for (int i = 0; i < record.size(); ++i)
        record[i] = char(at(uint32_t(readIndex_ + i)));
    return record;
}

uint32_t CommandRing::advance()
{
    const uint8_t length = at(readIndex_);
    if (length != 0)
        readIndex_ = uint32_t((readIndex_ + length - 1) % bytes_.size());
    return readIndex_;
}

void CommandRing::clear()
{
    writeIndex_ = readIndex_;
    put(readIndex_, 0);
}
