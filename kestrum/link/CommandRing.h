#pragma once
// Commands waiting for the logger, laid end to end as command records (LEN, letter, LEN-3 data bytes) in a
// circular buffer. A record takes LEN-1 bytes; the byte after the last record is 0, the end mark, so the ring
// is empty when the byte at the read index is 0.
//
// Unlike a fixed buffer, the ring never overwrites a record that is still waiting: when a record does not fit,
// the buffer grows (a channel setup for a large logger is several KB). Only a batch beyond MaximumSize is
// refused. The ring itself is not guarded; its owner locks around it.

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

class CommandRing {
public:
    static constexpr size_t InitialSize = 1000;
    static constexpr size_t MaximumSize = 1u << 20;

    enum class AppendResult { Appended, BadLength, Full };

    CommandRing();

    // length is LEN: 3 + the number of data bytes, at most 255.
    AppendResult append(int length, char letter, const uint8_t* data);
    bool isEmpty() const { return at(readIndex_) == 0; }
    // The record at the read index (LEN-1 bytes); empty when the ring is empty.
    QByteArray front() const;
    // Past the record at the read index; returns the new read index.
    uint32_t advance();
    // Drops every waiting record.
    void clear();

    uint32_t readIndex() const { return readIndex_; }
    uint32_t writeIndex() const { return writeIndex_; }
    size_t size() const { return bytes_.size(); }
    size_t pendingBytes() const;

private:
    uint8_t at(uint32_t index) const { return bytes_[index % bytes_.size()]; }
    void put(uint32_t index, uint8_t value) { bytes_[index % bytes_.size()] = value; }
    bool makeRoom(size_t recordBytes);

    std::vector<uint8_t> bytes_;
    uint32_t readIndex_ = 0;  // always below size()
    uint32_t writeIndex_ = 0; // always below size()
};
