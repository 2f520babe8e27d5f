#pragma once
// The simulated logger's memory as it writes it onto a memory card: the card file "Marlot.tad" holds zeros,
// then the memory image back to front. In logging order the image is a header (the identification's first 20
// or 26 bytes, byte 1 the header length, byte 17 the wrap flag, bytes 23 to 25 of a 26-byte header the wrap
// offset), the channel records of the logged channels as DAT files lay them out, and the runs. A wrapped card
// keeps the first run's miniheader in front and the newest data before the oldest.

#include "SimLogger.h"

#include <QByteArray>
#include <QString>

struct SimCardOptions {
    int headerLength = 20;  // or 26
    qint64 wrapAt = -1;     // the reverse index at which the oldest data start; -1: not wrapped
    qint64 fileSize = 0;    // the card file's size; at least the image's
};

namespace SimCard {

// One record per logged channel: number, range index, the range record, and with 24-byte records alarm
// levels not set.
QByteArray datChannelRecords(const SimLogger& logger);
// Every run's miniheader and readings, in logging order.
QByteArray runs(const SimLogger& logger);
QByteArray cardFile(const SimLogger& logger, const SimCardOptions& options);
// Writes folder/Marlot.tad whole; false, with the reason, when it cannot, an earlier file being left as it was.
bool writeCard(const QString& folder, const SimLogger& logger, const SimCardOptions& options,
               QString* reason = nullptr);

} // namespace SimCard
