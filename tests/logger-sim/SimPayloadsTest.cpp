// The simulated logger's reply layouts, pinned to the protocol's offsets: the link tests and the decoders'
// tests lean on them.

#include "SimPayloads.h"
#include "SimSetupCommands.h"
#include "SimSetup.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

// A fixed clock, so that fields such as "12:34:56" and "15/03/24" can be compared exactly.
const QDateTime Noon(QDate(2024, 3, 15), QTime(12, 34, 56));

TEST(SimPayloads, CompositeStatusPutsEachFieldWhereTheProgramLooks)
{
    SimLogger logger;
    const QByteArray reply = SimPayloads::compositeStatus(logger, Noon);
    // 12 bytes of prefix, a '.', then the fields from offset 13: a 15-byte memory record, one
    // unchecked byte, and eight-byte fields up to the last at 13 + 64 = 77, ending at 85.
    ASSERT_EQ(reply.size(), 85);
    EXPECT_EQ(reply.left(12), QByteArray("1000003205") + char(logger.dateFormat) + '0');
    EXPECT_EQ(reply[12], '.');
    const int p = 13;
    // Used and free readings add up to 32000; 400 is 50 sets x 8 readings.
    EXPECT_EQ(reply.mid(p, 15), QByteArray("0000400,0031600")); // 50 sets of 8 readings used
    EXPECT_EQ(reply.mid(p + 16, 8), QByteArray("12:34:56"));
    EXPECT_EQ(reply.mid(p + 24, 8), QByteArray("08:00:00"));
    EXPECT_EQ(reply.mid(p + 32, 8), QByteArray("15/03/24"));
    EXPECT_EQ(reply.mid(p + 40, 8), QByteArray("16/03/24"));
    EXPECT_EQ(reply.mid(p + 48, 8), QByteArray("00:10:00"));
    EXPECT_EQ(reply.mid(p + 56, 8), QByteArray("00:00:00"));
    EXPECT_EQ(reply.mid(p + 64), QByteArray("6.2,12.5"));

    // The 12-character interval "00:10:00.250" is four bytes wider than an eight-byte field, so
    // the two fields after it move from 69 and 77 to 73 and 81; the 3600-second offset moves the
    // clock an hour to 13:34:56.
    logger.logInterval = "00:10:00.250";
    logger.clockOffsetSeconds = 3600;
    const QByteArray fractional = SimPayloads::compositeStatus(logger, Noon);
    EXPECT_EQ(fractional.mid(p + 16, 8), QByteArray("13:34:56"));
    EXPECT_EQ(fractional.mid(73, 8), QByteArray("00:00:00"));
    EXPECT_EQ(fractional.mid(81), QByteArray("6.2,12.5"));
}

TEST(SimPayloads, IdentificationCarriesSizesAndCounts)
{
    SimLogger logger;
    const QByteArray ident = SimPayloads::identification(logger);
    ASSERT_EQ(ident.size(), 34);
    EXPECT_EQ(ident.left(4), QByteArray("J\x22K1"));
    EXPECT_EQ(uint8_t(ident[9]), 9);
    // A three-byte big-endian length at bytes 11 to 13: a 29-byte miniheader (26 fixed bytes and
    // "Run") plus 800 bytes, 50 sets x 8 channels x 2 bytes.
    const uint32_t dataLength = (uint8_t(ident[11]) << 16) | (uint8_t(ident[12]) << 8) | uint8_t(ident[13]);
    EXPECT_EQ(dataLength, 29u + 800u); // miniheader with the text "Run", then the readings
    EXPECT_EQ(uint8_t(ident[15]), 1);
    EXPECT_EQ((uint8_t(ident[20]) << 8) | uint8_t(ident[21]), 128) << "the whole memory, not the part in use";

    logger.extendedIdent = false;
    // Without the extended form the identification is 20 bytes instead of 34.
    EXPECT_EQ(SimPayloads::identification(logger).size(), 20);
}

// The identification's channels in use and checksums follow the channel setup the logger was sent.
TEST(SimPayloads, TheIdentificationFollowsTheChannelSetup)
{
    SimLogger logger;
    logger.reportsChecksums = true;
    const auto ident = [&] { return SimPayloads::identification(logger); };
    // Each setup command here gives one reply; send takes the first.
    const auto send = [&](char letter, const QByteArray& data) { return SimSetupCommands::answer(logger, letter, data, Noon)[0]; };
    const QByteArray before = ident();
    // Byte 10 counts the channels in use, 8 by default.
    EXPECT_EQ(uint8_t(before[10]), 8);

    // 's' with index 1 and range 0 turns channel 2 off and is acknowledged with a single 0x01; the
    // word at bytes 30 and 31 changes with the setup.
    EXPECT_EQ(send('s', QByteArray("\x01\x00", 2)).data, QByteArray(1, '\x01'));
    const QByteArray off = ident();
    EXPECT_EQ(uint8_t(off[10]), 7) << "channel 2 is off";
    EXPECT_NE(off.mid(30, 2), before.mid(30, 2));
    // With seven channels in use, 'u' answers index 6 with 7 and refuses index 7 with an 'E'
    // reply.
    EXPECT_EQ(uint8_t(send('u', QByteArray(1, '\x06')).data[0]), 7) << "the last channel in use";
    EXPECT_EQ(send('u', QByteArray(1, '\x07')).letter, 'E');

    EXPECT_EQ(send('s', QByteArray("\x01\x03", 2)).data, QByteArray(1, '\x01'));
    // Putting the range back makes the identification equal to the first one byte for byte.
    EXPECT_EQ(ident(), before) << "back on its range";
    EXPECT_EQ(send('q', QByteArray("\x00\x02", 2) + SimSetup::rangeRecord(10, 1, 100, 0, 4000, "kPa")).data, QByteArray(1, '\x01'));
    EXPECT_NE(ident().mid(30, 2), before.mid(30, 2)) << "a new engineering-unit range";
}

// Special code 2 carries the four coefficient words where the checksums go; the other codes keep the checksums.
TEST(SimPayloads, TheSpecialCodeAndItsCoefficients)
{
    SimLogger logger;
    logger.reportsChecksums = true;
    const QByteArray plain = SimPayloads::identification(logger);
    logger.specialMode = 3;
    const QByteArray pharmaceutical = SimPayloads::identification(logger);
    // Byte 24 holds the special mode; for modes other than 2, bytes 26 to 33 stay as they are
    // without a special mode.
    EXPECT_EQ(pharmaceutical[24], 3);
    EXPECT_EQ(pharmaceutical.mid(26, 8), plain.mid(26, 8));
    logger.specialMode = 2;
    const QByteArray coefficients = SimPayloads::identification(logger);
    EXPECT_EQ(coefficients[24], 2);
    EXPECT_EQ(coefficients.mid(26, 8), QByteArray("\x13\x88\x13\x88\x01\xC2\x01\x2C", 8));
}

// The sensor time arrives as '0' + tens and '0' + units; the status record keeps its last two digits.
TEST(SimPayloads, TheStatusRecordTakesTheSensorTimeAsTensAndUnits)
{
    SimLogger logger;
    // ':' is '0' + 10, so ":5" reads as 10 tens and 5 units, 105 seconds, and the status record
    // shows only "05".
    for (const auto& [bytes, seconds, shown] : {std::tuple{QByteArray("45"), 45, QByteArray("45")},
                                                std::tuple{QByteArray(":5"), 105, QByteArray("05")}}) {
        const auto replies = SimSetupCommands::answer(logger, 'a', "00000032" + bytes + "00", Noon);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].data, QByteArray(1, '\x01'));
        EXPECT_EQ(logger.sensorOn, seconds);
        EXPECT_EQ(SimPayloads::statusRecord(logger).mid(8, 2), shown);
    }
    // '/' is '0' - 1, a digit below zero, so the command is refused with a single zero byte in
    // place of 0x01.
    EXPECT_EQ(SimSetupCommands::answer(logger, 'a', "00000032/500", Noon)[0].data, QByteArray(1, '\0'));
}

TEST(SimPayloads, MiniheaderAndBlocks)
{
    SimRun run;
    run.readings = QByteArray(600, '\x11');
    run.text = "Cold store";
    const QByteArray header = SimPayloads::miniheader(run);
    // 26 fixed bytes, then the run's 10-character text; byte 2 holds the header's own length, 36.
    ASSERT_EQ(header.size(), 36);
    EXPECT_EQ(uint8_t(header[0]), 0xB0);
    EXPECT_EQ(uint8_t(header[1]), 0xFF);
    EXPECT_EQ(uint8_t(header[2]), 36);
    EXPECT_EQ(uint8_t(header[5]) | (uint8_t(header[6]) << 8), 600); // little-endian length
    EXPECT_EQ(header.mid(26), QByteArray("Cold store"));

    // Blocks carry 250 reading bytes after a two-byte big-endian block number: of 600 bytes, block
    // 3 holds the last 100 and 150 zero bytes of padding.
    const QByteArray last = SimPayloads::dataBlock(run.readings, 3);
    ASSERT_EQ(last.size(), 252);
    EXPECT_EQ(last.left(2), QByteArray("\x00\x03", 2));
    EXPECT_EQ(last.mid(2, 100), QByteArray(100, '\x11'));
    EXPECT_EQ(last.mid(102), QByteArray(150, '\0'));
    // The end block starts with 0xFF 0xFF where a data block has its number.
    EXPECT_EQ(SimPayloads::endBlock().left(2), QByteArray("\xFF\xFF", 2));
}

} // namespace
