/*
 * Builds the card file in memory from the header, the channel records and the runs in logging
 * order. It rotates the runs when the options ask for a wrapped card, reverses the whole image,
 * and pads it in front with zeros to the file size. writeCard() saves the result through QSaveFile
 * under a fixed file name.
 */
#include "SimCard.h"

#include "SimPayloads.h"
#include "platform/SaveFile.h"

#include <QSaveFile>
#include <algorithm>

namespace {

constexpr int RecordHeaderBytes = 2; // channel number and range index before the range record
constexpr int WrapFlagByte = 17;
constexpr int WrapOffsetByte = 23;
constexpr int MiniheaderLengthByte = 2;

QByteArray cardHeader(const SimLogger& logger, const SimCardOptions& options, bool wrapped, qint64 wrapOffset)
{
    // Padded with NULs or cut to the header length before the fixed bytes are set.
    QByteArray header = SimPayloads::identification(logger).leftJustified(options.headerLength, '\0', true);
    header[1] = char(options.headerLength);
    header[WrapFlagByte] = char(wrapped ? 1 : 0);
    // Only a 26-byte header has room for the offset, stored big-endian in three bytes: 0x012345
    // gives 01 23 45.
    if (options.headerLength > WrapOffsetByte + 2)
        for (int i = 0; i < 3; ++i)
            header[WrapOffsetByte + i] = char((wrapOffset >> (8 * (2 - i))) & 0xFF);
    return header;
}

} // namespace

namespace SimCard {

QByteArray datChannelRecords(const SimLogger& logger)
{
    QByteArray records;
    for (size_t channel = 0; channel < logger.channelRanges.size(); ++channel) {
        const uint8_t range = logger.channelRanges[channel];
        // Range 0 marks a channel that is not logged, and it gets no record.
        if (range == 0)
            continue;
        QByteArray record;
        record.append(char(channel)).append(char(range));
        record += logger.channelRangeRecord(channel).leftJustified(SimSetup::RangeRecordLength, '\0', true);
        // Filled with 0xFF up to the logger's record length, or cut to it; when recordLength is 2
        // plus the range record length, nothing is added.
        record = record.leftJustified(logger.recordLength, char(0xFF), true); // alarm levels not set
        records += record;
    }
    return records;
}

QByteArray runs(const SimLogger& logger)
{
    QByteArray bytes;
    for (const SimRun& run : logger.runs)
        bytes += SimPayloads::miniheader(run) + run.readings;
    return bytes;
}

QByteArray cardFile(const SimLogger& logger, const SimCardOptions& options)
{
    const QByteArray records = datChannelRecords(logger);
    QByteArray stored = runs(logger);
    const qint64 runsStart = options.headerLength + records.size();
    const bool wrapped = options.wrapAt >= 0 && !stored.isEmpty();
    qint64 wrapOffset = 0;
    if (wrapped) {
        // After the first miniheader: the newest data (after the wrap point) first, the oldest at wrapAt.
        const int miniheader = uint8_t(stored.at(MiniheaderLengthByte));
        const QByteArray data = stored.mid(miniheader);
        // Example: a 20-byte header and 50 bytes of records put the runs at 70. With a 16-byte
        // miniheader and wrapAt 100, the newest 14 data bytes go first, so the oldest start at
        // offset 100, and the wrap offset is 31. A wrapAt past the data leaves them in order.
        const qint64 newest = std::clamp<qint64>(options.wrapAt - runsStart - miniheader, 0, data.size());
        const qint64 split = data.size() - newest;
        stored = stored.left(miniheader) + data.mid(split) + data.left(split);
        wrapOffset = miniheader + newest + 1;
    }
    QByteArray image = cardHeader(logger, options, wrapped, wrapOffset) + records + stored;
    std::reverse(image.begin(), image.end());
    // A fileSize below the image's size adds no zeros.
    return QByteArray(std::max<qint64>(0, options.fileSize - image.size()), '\0') + image;
}

bool writeCard(const QString& folder, const SimLogger& logger, const SimCardOptions& options, QString* reason)
{
    QSaveFile file(folder + QStringLiteral("/Marlot.tad"));
    if (platform::saveWhole(file, cardFile(logger, options)))
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

} // namespace SimCard
