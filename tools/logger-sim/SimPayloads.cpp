/*
 * Encodes the simulated logger's replies as raw bytes, reading a SimLogger and, for the clock
 * fields, the current time. The composite status is built by appending the status and memory
 * records, and the identification is a zero-filled array whose fixed offsets are set one by one,
 * with the energy layout written over it last. Multi-byte values are big-endian, except inside a
 * miniheader, which uses 24-bit little-endian fields. Data blocks cut the prepared transfer stream
 * into numbered 250-byte pieces.
 */
#include "SimPayloads.h"

#include "SimChecksums.h"

#include <algorithm>

namespace {

// Keeps only the low 24 bits, low byte first: 0x012345 gives 45 23 01.
void appendLittle24(QByteArray& bytes, uint32_t value)
{
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF)).append(char((value >> 16) & 0xFF));
}

void appendBig16(QByteArray& bytes, uint16_t value) { bytes.append(char(value >> 8)).append(char(value & 0xFF)); }

// Zero-pads on the left but never cuts, so digits(7, 4) is "0007" while digits(12345, 4) stays
// "12345".
QByteArray digits(uint32_t value, int width) { return QByteArray::number(value).rightJustified(width, '0'); }

// An energy logger: 'E', its known meters for channels, its record length, and its memory in thousands as
// four digits where other loggers give the whole memory in binary.
void energyIdentification(const SimLogger& logger, QByteArray& ident)
{
    ident[2] = 'E';
    ident[9] = char(logger.energy.known.size());
    ident[18] = char(SimGuesses::EnergyRecordLength);
    // With memoryK 64 this writes "0064" over bytes 20 to 23, where the extended layout put the
    // binary memory size.
    ident.replace(20, 4, digits(logger.memoryK, 4));
}

} // namespace

QByteArray SimPayloads::statusRecord(const SimLogger& logger)
{
    QByteArray record;
    record.append(logger.logStatus).append(logger.memMode).append(logger.extTrig).append(logger.logMode);
    // Four single bytes, four memory digits and two sensor digits, followed below by two more
    // bytes, make 12 bytes. The sensor time is reduced by the modulus before being padded to two
    // digits.
    record.append(digits(logger.memoryK, 4)).append(digits(uint32_t(logger.sensorOn) % SimGuesses::StatusSensorModulus, 2));
    record.append(logger.dateFormat).append(logger.buttons);
    return record;
}

QByteArray SimPayloads::memoryRecord(const SimLogger& logger)
{
    const uint32_t inUse = uint32_t(logger.memoryK) * 1000;
    // Capped so the free count never goes negative: memoryK 2 with 2500 readings used gives
    // "0002000,0000000", and 150 used gives "0000150,0001850".
    const uint32_t used = std::min(logger.readingsUsed(), inUse);
    return digits(used, 7) + ',' + digits(inUse - used, 7);
}

QByteArray SimPayloads::compositeStatus(const SimLogger& logger, const QDateTime& now)
{
    // The logger's clock is the host time shifted by the stored offset, so an offset of 3600 at
    // 10:00:00 reports 11:00:00.
    const QDateTime clock = now.addSecs(logger.clockOffsetSeconds);
    QByteArray reply = statusRecord(logger);
    reply.append('.').append(memoryRecord(logger)).append(' ');
    reply.append(clock.toString(QStringLiteral("HH:mm:ss")).toLatin1());
    reply.append(logger.startTime);
    reply.append(clock.toString(QStringLiteral("dd/MM/yy")).toLatin1());
    reply.append(logger.startDate);
    reply.append(logger.logInterval).append(logger.scanInterval).append(logger.volts);
    return reply;
}

QByteArray SimPayloads::identification(const SimLogger& logger)
{
    const int length = logger.extendedIdent ? SimGuesses::ExtendedIdentLength : SimGuesses::ShortIdentLength;
    // Zero-filled, so any offset not written below goes out as 0.
    QByteArray ident(length, '\0');
    const uint32_t dataLength = logger.dataLength();
    ident[0] = 'J';
    ident[1] = char(length);
    ident[2] = logger.typeLetter;
    ident[3] = logger.modelLetter;
    ident[4] = char(logger.serialHigh);
    ident[5] = char(logger.serialLow);
    ident[6] = char(logger.sequence >> 8);
    ident[7] = char(logger.sequence & 0xFF);
    ident[8] = char(logger.firmware);
    ident[9] = char(logger.noChannels);
    ident[10] = char(logger.usedChannelCount());
    // The data length goes out as 24 bits, high byte first: 70000 (0x011170) gives 0x01, 0x11,
    // 0x70.
    ident[11] = char((dataLength >> 16) & 0xFF);
    ident[12] = char((dataLength >> 8) & 0xFF);
    ident[13] = char(dataLength & 0xFF);
    ident[14] = char(logger.timeExponent);
    ident[15] = char(logger.runs.size());
    ident[16] = char(logger.trigger);
    // The mode is kept as an ASCII digit, so '2' is sent as the number 2.
    ident[17] = char(logger.logMode - '0');
    ident[18] = char(logger.recordLength);
    // Bytes 15 and 19 both carry the run count.
    ident[19] = char(logger.runs.size());
    if (logger.extendedIdent) {
        // The whole memory, not the part in use that the status record carries.
        ident[20] = char(logger.setup.physicalMemoryK >> 8);
        ident[21] = char(logger.setup.physicalMemoryK & 0xFF);
        ident[24] = char(logger.specialMode);
        if (logger.specialMode == 2) {
            for (size_t i = 0; i < logger.setup.coefficientWords.size(); ++i) {
                // Four coefficient words fill bytes 26 to 33, overlapping the checksum bytes 30
                // and 31.
                ident[qsizetype(26 + 2 * i)] = char(logger.setup.coefficientWords[i] >> 8);
                ident[qsizetype(27 + 2 * i)] = char(logger.setup.coefficientWords[i] & 0xFF);
            }
        }
        // Special code 2 puts a coefficient where the checksums go.
        if (logger.reportsChecksums && logger.specialMode != 2) {
            const SimChecksums::Pair pair = SimChecksums::rangePair(logger);
            ident[30] = char(pair.add);
            ident[31] = char(pair.exclusive);
        }
    }
    if (logger.energyLogger)
        energyIdentification(logger, ident);
    return ident;
}

QByteArray SimPayloads::miniheader(const SimRun& run)
{
    const QByteArray text = run.text.left(40);
    QByteArray header;
    // The fixed part is 3 + 2 + 9 + 6 + 6 = 26 bytes, so the third byte is the whole header
    // length; text is capped at 40, giving at most 66.
    header.append(char(0xB0)).append(char(0xFF)).append(char(26 + text.size()));
    header.append(char(run.byte3)).append(char(run.byte4));
    // This is the byte length of the readings, two bytes per reading.
    appendLittle24(header, uint32_t(run.readings.size()));
    appendLittle24(header, run.logInterval);
    appendLittle24(header, run.secondInterval);
    for (uint8_t field : run.start)
        header.append(char(field));
    for (uint8_t field : run.end)
        header.append(char(field));
    header.append(text);
    return header;
}

QByteArray SimPayloads::dataBlock(const QByteArray& stream, uint16_t block)
{
    QByteArray reply;
    appendBig16(reply, block);
    // Block 1 covers bytes 0 to 249; block 3 of a 600-byte stream takes bytes 500 to 599 and is
    // filled out with 150 zero bytes, and a block past the end is all zeros.
    QByteArray data = stream.mid(qsizetype(block - 1) * BlockSize, BlockSize);
    data.append(QByteArray(BlockSize - data.size(), '\0'));
    return reply + data;
}

QByteArray SimPayloads::endBlock()
{
    QByteArray reply;
    appendBig16(reply, EndBlock);
    // The end marker 0xFFFF followed by a block of zeros, the same 252-byte length as a data
    // block.
    return reply + QByteArray(BlockSize, '\0');
}

QByteArray SimPayloads::meterReadings(SimLogger& logger, const QDateTime& now)
{
    QByteArray reply;
    const int second = now.time().second();
    for (size_t channel = 0; channel < logger.channelRanges.size(); ++channel) {
        // Channels at range 0 are not in use and add nothing, so the reply holds two bytes per
        // channel in use.
        if (logger.channelRanges[channel] != 0)
            appendBig16(reply, logger.nextMeterWord(channel, uint16_t(2000 + 100 * channel + second)));
    }
    return reply;
}
