/*
 * Computes the checksum pair by feeding one accumulator, in a fixed order: each channel's logged
 * range, the engineering-unit entries of channels that allow them, the range table over the
 * hardware indexes the channels span, and the alarm levels of logged non-time channels. Only
 * channels present in both the range list and the setup count. A result of zero in both sums is
 * reported with the exclusive or set to 1.
 */
#include "SimChecksums.h"

#include <QByteArrayView>
#include <algorithm>
#include <optional>

namespace {

constexpr int UnitsOffset = 8;
constexpr int UnitsLength = 6;
constexpr uint8_t EURangeNumber = 1;
constexpr char UnsetLevel[] = "\xFF\xA3";

struct Accumulator {
    SimChecksums::Pair pair;
    void add(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            // Both sums wrap at 256: 0xF0 plus 0x20 gives 0x10.
            pair.add = uint8_t(pair.add + uint8_t(c));
            pair.exclusive ^= uint8_t(c);
        }
    }
    void add(uint8_t byte) { add(QByteArrayView(reinterpret_cast<const char*>(&byte), 1)); }
};

// A range record as the program holds it: units from a NUL on read as blanks.
QByteArray readableRecord(QByteArray record)
{
    record = record.leftJustified(SimSetup::RangeRecordLength, '\0', true);
    bool ended = false;
    // Only the units field changes: from its first NUL to its end every byte becomes a blank, so
    // "kPa" followed by NULs reads "kPa" and three blanks.
    for (int i = UnitsOffset; i < UnitsOffset + UnitsLength; ++i) {
        ended = ended || record[i] == '\0';
        if (ended)
            record[i] = ' ';
    }
    return record;
}

QByteArray rangeRecord(const SimLogger& logger, uint8_t index)
{
    const auto found = logger.setup.ranges.find(index);
    // An index the setup lacks gives a record of NULs with blank units.
    return readableRecord(found != logger.setup.ranges.end() ? found->second : QByteArray());
}

// The lowest and highest index of a channel's hardware range list; a channel that lists none reports 0.
std::pair<uint8_t, uint8_t> hardwareLimits(const SimChannelSetup& channel)
{
    if (channel.supportedRanges.empty())
        return {0, 0};
    const auto [low, high] = std::minmax_element(channel.supportedRanges.begin(), channel.supportedRanges.end());
    return {*low, *high};
}

// A channel's four alarm levels as the program decodes them from the logger's layout; the stop levels are
// left out for the layout of start levels only.
QByteArray alarmLevels(int layout, const QByteArray& alarm)
{
    const QByteArray unset(UnsetLevel, 2);
    switch (layout) {
    case 5: return alarm.left(4);
    case 9: return alarm.left(8);
    // Layout 17 keeps the two start levels at bytes 2 to 5 and adds two unset stop levels; layout
    // 3 reports all four as unset.
    case 17: return alarm.mid(2, 4) + unset + unset;
    case 3: return unset + unset + unset + unset;
    default: return {}; // programs: the channels hold no levels
    }
}

} // namespace

SimChecksums::Pair SimChecksums::rangePair(const SimLogger& logger)
{
    const SimSetup& setup = logger.setup;
    const size_t channels = std::min(logger.channelRanges.size(), setup.channels.size());
    Accumulator sums;
    for (size_t channel = 0; channel < channels; ++channel) {
        sums.add(uint8_t(channel));
        sums.add(logger.channelRanges[channel]);
    }
    for (size_t channel = 0; channel < channels; ++channel) {
        if (!setup.channels[channel].euAllowed)
            continue;
        sums.add(uint8_t(channel));
        sums.add(setup.channels[channel].euHardwareRange);
        sums.add(readableRecord(setup.channels[channel].euRecord));
    }
    std::optional<std::pair<uint8_t, uint8_t>> tableLimits;
    for (size_t channel = 0; channel < channels; ++channel) {
        const auto [low, high] = hardwareLimits(setup.channels[channel]);
        // A channel with no list gives 0 to 0, which pulls the table's low end down to 0.
        tableLimits = tableLimits ? std::pair{std::min(tableLimits->first, low), std::max(tableLimits->second, high)} : std::pair{low, high};
    }
    const auto withinSomeChannel = [&](int index) {
        return std::any_of(setup.channels.begin(), setup.channels.begin() + qsizetype(channels), [index](const SimChannelSetup& channel) {
            const auto [low, high] = hardwareLimits(channel);
            return index >= low && index <= high;
        });
    };
    // Every index from the lowest to the highest, capped at 99, is summed; with no channels the
    // loop is skipped. Channels spanning 1 to 2 and 7 to 9 give real records at 1, 2 and 7 to 9,
    // and blank ones for 3 to 6.
    for (int index = tableLimits ? tableLimits->first : 1; tableLimits && index <= std::min<int>(tableLimits->second, 99); ++index) {
        sums.add(uint8_t(index));
        sums.add(withinSomeChannel(index) ? rangeRecord(logger, uint8_t(index)) : readableRecord({}));
    }
    if (setup.alarmLayout != 0) {
        for (size_t channel = 0; channel < channels; ++channel) {
            const uint8_t range = logger.channelRanges[channel];
            // The engineering-unit range has type 0; any other range's type is the first byte of
            // its record.
            const uint8_t type = range == EURangeNumber ? 0 : uint8_t(rangeRecord(logger, range)[0]);
            if (range != 0 && type != SimGuesses::TimeRangeType)
                sums.add(alarmLevels(setup.alarmLayout, setup.channels[channel].alarm));
        }
    }
    if (sums.pair.add == 0 && sums.pair.exclusive == 0)
        sums.pair.exclusive = 1;
    return sums.pair;
}
