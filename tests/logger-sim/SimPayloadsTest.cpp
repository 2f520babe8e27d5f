// The simulated logger's reply layouts, pinned to the protocol's offsets: the link tests and the decoders'
// tests lean on them.

#include "SimPayloads.h"
#include "SimSetupCommands.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

const QDateTime Noon(QDate(2024, 3, 15), QTime(12, 34, 56));

TEST(SimPayloads, CompositeStatusPutsEachFieldWhereTheProgramLooks)
{
    SimLogger logger;
    const QByteArray reply = SimPayloads::compositeStatus(logger, Noon);
    ASSERT_EQ(reply.size(), 85);
    EXPECT_EQ(reply.left(12), QByteArray("1000003205") + char(logger.dateFormat) + '0');
    EXPECT_EQ(reply[12], '.');
    const int p = 13;
    EXPECT_EQ(reply.mid(p, 15), QByteArray("0000400,0031600")); // 50 sets of 8 readings used
    EXPECT_EQ(reply.mid(p + 16, 8), QByteArray("12:34:56"));
    EXPECT_EQ(reply.mid(p + 24, 8), QByteArray("08:00:00"));
    EXPECT_EQ(reply.mid(p + 32, 8), QByteArray("15/03/24"));
    EXPECT_EQ(reply.mid(p + 40, 8), QByteArray("16/03/24"));
    EXPECT_EQ(reply.mid(p + 48, 8), QByteArray("00:10:00"));
    EXPECT_EQ(reply.mid(p + 56, 8), QByteArray("00:00:00"));
    EXPECT_EQ(reply.mid(p + 64), QByteArray("6.2,12.5"));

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
    const uint32_t dataLength = (uint8_t(ident[11]) << 16) | (uint8_t(ident[12]) << 8) | uint8_t(ident[13]);
    EXPECT_EQ(dataLength, 29u + 800u); // miniheader with the text "Run", then the readings
    EXPECT_EQ(uint8_t(ident[15]), 1);
    EXPECT_EQ((uint8_t(ident[20]) << 8) | uint8_t(ident[21]), 128) << "the whole memory, not the part in use";

    logger.extendedIdent = false;
    EXPECT_EQ(SimPayloads::identification(logger).size(), 20);
}

// The sensor time arrives as '0' + tens and '0' + units; the status record keeps its last two digits.
TEST(SimPayloads, TheStatusRecordTakesTheSensorTimeAsTensAndUnits)
{
    SimLogger logger;
    for (const auto& [bytes, seconds, shown] : {std::tuple{QByteArray("45"), 45, QByteArray("45")},
                                                std::tuple{QByteArray(":5"), 105, QByteArray("05")}}) {
        const auto replies = SimSetupCommands::answer(logger, 'a', "00000032" + bytes + "00", Noon);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].data, QByteArray(1, '\x01'));
        EXPECT_EQ(logger.sensorOn, seconds);
        EXPECT_EQ(SimPayloads::statusRecord(logger).mid(8, 2), shown);
    }
    EXPECT_EQ(SimSetupCommands::answer(logger, 'a', "00000032/500", Noon)[0].data, QByteArray(1, '\0'));
}

TEST(SimPayloads, MiniheaderAndBlocks)
{
    SimRun run;
    run.readings = QByteArray(600, '\x11');
    run.text = "Cold store";
    const QByteArray header = SimPayloads::miniheader(run);
    ASSERT_EQ(header.size(), 36);
    EXPECT_EQ(uint8_t(header[0]), 0xB0);
    EXPECT_EQ(uint8_t(header[1]), 0xFF);
    EXPECT_EQ(uint8_t(header[2]), 36);
    EXPECT_EQ(uint8_t(header[5]) | (uint8_t(header[6]) << 8), 600); // little-endian length
    EXPECT_EQ(header.mid(26), QByteArray("Cold store"));

    const QByteArray last = SimPayloads::dataBlock(run.readings, 3);
    ASSERT_EQ(last.size(), 252);
    EXPECT_EQ(last.left(2), QByteArray("\x00\x03", 2));
    EXPECT_EQ(last.mid(2, 100), QByteArray(100, '\x11'));
    EXPECT_EQ(last.mid(102), QByteArray(150, '\0'));
    EXPECT_EQ(SimPayloads::endBlock().left(2), QByteArray("\xFF\xFF", 2));
}

} // namespace
