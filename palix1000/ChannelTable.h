#pragma once
// The channel records of a DAT file: which readings a set holds, in which order they become columns, and how
// each converts to a value.

#include "palix1000/Channel.h"

#include <vector>

namespace palix {

class DatHeader;
class DatSource;

class ChannelTable {
public:
    static constexpr int MaxChannels = 256;
    static constexpr int MaxSetWords = 256;

    // Reads the records that follow the header: 0, 14, 15, 18, 25, 28 or 29.
    int read(DatSource& source, const DatHeader& header);

    // Logged channels with a column: the analogue ones first, then the second and count kinds, each in
    // record order.
    const std::vector<const Channel*>& columns() const { return columns_; }
    const std::vector<Channel>& channels() const { return channels_; }
    bool hasTimeChannel() const { return timeWordIndex_ >= 0; }
    int timeWordIndex() const { return timeWordIndex_; }
    int setWords() const { return setWords_; }
    int setBytes() const { return setWords_ * 2; }
    // The header file's "Channels used": logged analogue and second-kind channels and all count-kind ones.
    int channelsUsed() const { return channelsUsed_; }
    // The first channel of a set, by whose type the custom lines choose their scheme.
    const Channel* firstChannel() const;

private:
    int readRecord(const std::uint8_t* record, int recordLength, Channel& channel) const;
    void arrangeColumns();

    std::vector<Channel> channels_;
    std::vector<const Channel*> columns_;
    int timeWordIndex_ = -1;
    int setWords_ = 0;
    int channelsUsed_ = 0;
};

} // namespace palix
