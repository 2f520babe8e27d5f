// The energy-logger model: its reply dispatch, the meter decoders and the readings cycle, fed byte fixtures.

#include "EnergyLoggerFixture.h"

namespace {

using namespace CommsResult;

// Meter address 5; exponent bytes 5, 3, 2, 1, 4 (stored as 2, 3, 2, 1, 1); parameters 0, 7 and 8; 7 errors.
QByteArray meterConfig()
{
    // Bytes 5, 7, 9, 11 and 13 hold the exponents, 14 and 15 the selection bits, and 19 the error
    // count. Here 0x81 in byte 14 selects parameters 0 and 7, and 0x01 in byte 15 selects
    // parameter 8.
    QByteArray c(20, '\0');
    c[1] = 5;
    c[5] = 5, c[7] = 3, c[9] = 2, c[11] = 1, c[13] = 4;
    c[14] = char(0x81), c[15] = 0x01;
    c[19] = 7;
    return c;
}

// kWh: 4 bytes scaled by Exponent[0]; PF: 2 bytes unscaled; frequency: 2 bytes scaled by Exponent[1].
// 12345 x 10^-1, 95 and 500 x 10^0, after the unread byte 0.
const QByteArray Readings = QByteArray::fromHex("ff" "00003039" "005f" "01f4");

class EnergyLoggerTest : public EnergyLoggerFixture {
protected:
    EnergyLoggerTest()
    {
        // Each entry gives units, the index of the exponent that scales readings (-1 for none) and
        // the reading's byte width.
        logger.Params[0] = {QStringLiteral("kWh"), 0, 4};
        logger.Params[7] = {QStringLiteral("PF"), -1, 2};
        logger.Params[8] = {QStringLiteral("Hz"), 1, 2};
    }
};

TEST_F(EnergyLoggerTest, MeterConfigThenReadingsGiveScaledValues)
{
    logger.MeterCount = 1;
    EXPECT_EQ(reply('c', meterConfig()), Success);
    const MultStruct& meter = logger.Meters[0];
    EXPECT_EQ(meter.Address, 5);
    EXPECT_EQ(meter.Exponent, (std::array<int32_t, 5>{2, 3, 2, 1, 1}));
    for (int p = 0; p < ParameterCount; ++p)
        EXPECT_EQ(meter.Selected[p], p == 0 || p == 7 || p == 8) << p;
    EXPECT_EQ(meter.CommErrors, 7);
    EXPECT_FLOAT_EQ(meter.Value[1], NoReadingYet);
    EXPECT_EQ(host.calls, QStringList{"configs complete"});

    EXPECT_EQ(reply('p', Readings), Success);
    // kWh uses Exponent[0], stored as 2, for 12345 x 10^-1 = 1234.5; Hz uses Exponent[1], 3, which
    // leaves 500 as is.
    EXPECT_FLOAT_EQ(meter.Value[0], 1234.5f);
    EXPECT_FLOAT_EQ(meter.Value[7], 95.0f);
    EXPECT_FLOAT_EQ(meter.Value[8], 500.0f);
}

TEST_F(EnergyLoggerTest, AllOnesReadingsAreNoData)
{
    logger.MeterCount = 1;
    reply('c', meterConfig());
    // All-ones 4-byte and 2-byte fields read as AllBitsReading; 0xfffe is not all ones and stays
    // 65534 at 10^0.
    EXPECT_EQ(reply('p', QByteArray::fromHex("00" "ffffffff" "ffff" "fffe")), Success);
    EXPECT_FLOAT_EQ(logger.Meters[0].Value[0], AllBitsReading);
    EXPECT_FLOAT_EQ(logger.Meters[0].Value[7], AllBitsReading);
    EXPECT_FLOAT_EQ(logger.Meters[0].Value[8], 65534.0f);
}

TEST_F(EnergyLoggerTest, ShortRepliesStoreNothing)
{
    // Each reply one byte short of its expected size is refused with InvalidHeader and leaves the
    // meter table as it was.
    logger.MeterCount = 2;
    logger.Meters[0].Address = 9;
    EXPECT_EQ(reply('c', meterConfig().left(19)), InvalidHeader);
    EXPECT_EQ(logger.Meters[0].Address, 9);

    reply('c', meterConfig());
    EXPECT_EQ(reply('p', Readings.left(Readings.size() - 1)), InvalidHeader);
    EXPECT_FLOAT_EQ(logger.Meters[0].Value[0], NoReadingYet);

    // A one-byte 'u' reply is refused; the two-byte one is accepted and sets meter 1's error count
    // to 4.
    EXPECT_EQ(reply('u', QByteArray(1, 3)), InvalidHeader);
    EXPECT_EQ(logger.Meters[0].CommErrors, 7);
    EXPECT_EQ(reply('u', QByteArray::fromHex("0304")), Success);
    EXPECT_EQ(logger.Meters[1].CommErrors, 4);

    EXPECT_EQ(reply('W', QByteArray(19, '\1')), InvalidHeader);
    EXPECT_EQ(reply('Y', QByteArray("short")), InvalidHeader);
    EXPECT_EQ(logger.MeterCount, 2);
}

TEST_F(EnergyLoggerTest, MeterTableIsNeverWrittenPastItsEnd)
{
    // Indexes past the table, 12 for a configuration and 200 for readings, are still answered with
    // Success.
    EXPECT_EQ(reply('c', meterConfig(), 12), Success);
    EXPECT_EQ(reply('p', Readings, 200), Success);

    // With MeterCount at 12, a found meter neither grows the table nor asks for the next address.
    logger.MeterCount = 12;
    QByteArray probe(20, '\0');
    probe[0] = 12, probe[1] = 40, probe[2] = 1;
    EXPECT_EQ(reply('W', probe), Success);
    EXPECT_EQ(logger.MeterCount, 12);
    EXPECT_TRUE(host.calls.isEmpty()) << "a full table ends the search";
}

TEST_F(EnergyLoggerTest, ProbesFillSlotsAndMoveOn)
{
    // A probe with byte 2 at zero adds no meter. With byte 2 set, it fills the next slot from its
    // address, exponent and selection bytes, resets the error count and names the meter "1". Both
    // probes ask for the next address.
    QByteArray probe(20, '\0');
    probe[0] = 0, probe[1] = 33, probe[2] = 0;
    EXPECT_EQ(reply('W', probe), Success);
    EXPECT_EQ(logger.MeterCount, 0);

    probe[2] = 1, probe[6] = 4, probe[8] = 9, probe[15] = 0x02;
    logger.Meters[0].CommErrors = 5;
    EXPECT_EQ(reply('W', probe), Success);
    EXPECT_EQ(logger.MeterCount, 1);
    EXPECT_EQ(logger.Meters[0].Address, 33);
    EXPECT_EQ(logger.Meters[0].Exponent[0], 1);
    EXPECT_EQ(logger.Meters[0].Exponent[1], 9);
    EXPECT_TRUE(logger.Meters[0].Selected[1]);
    EXPECT_EQ(logger.Meters[0].CommErrors, 0);
    EXPECT_EQ(logger.Meters[0].Name, "1");
    EXPECT_EQ(host.calls, (QStringList{"next address", "next address"}));
}

TEST_F(EnergyLoggerTest, DispatchTable)
{
    struct Case {
        char letter;
        CommsStatus expected;
    };
    // Letters the model does not decode give NoDecoder, '@' and 'S' return the status passed in,
    // and 'r' gives Success.
    for (const Case& c : {Case{'H', NoDecoder}, Case{'C', NoDecoder}, Case{'$', NoDecoder}, Case{'@', 42},
                          Case{'S', 42}, Case{'r', Success}})
        EXPECT_EQ(reply(c.letter, QByteArray(4, '\0')), c.expected) << c.letter;
}

TEST_F(EnergyLoggerTest, ClearAndNameReplies)
{
    logger.MeterCount = 3;
    reply('S', {});
    EXPECT_EQ(logger.MeterCount, 0);

    QByteArray name(20, '\0');
    name.replace(0, 7, "Plant 4");
    EXPECT_EQ(reply('Y', name), Success);
    EXPECT_EQ(model.Name, "Plant 4");
}

TEST_F(EnergyLoggerTest, IdentificationSetsMeterCountEvenWhenRefused)
{
    // Byte 9 sets the meter count even when the reply is refused as another family, and a count of
    // 20 is capped at MaxMeters.
    QByteArray ident(24, '0');
    ident[0] = 'Q', ident[2] = 'E', ident[9] = 3;
    EXPECT_EQ(reply('X', ident), NotThisFamily);
    EXPECT_EQ(logger.MeterCount, 3);

    ident[9] = 20;
    reply('X', ident);
    EXPECT_EQ(logger.MeterCount, MaxMeters);
}

TEST_F(EnergyLoggerTest, ParameterSelectionFrame)
{
    logger.MeterCount = 1;
    reply('c', meterConfig());
    // The frame is the meter index, then five selection bytes: 0x81 and 0x01 from the
    // configuration, then 0x80 in the fifth byte for parameter 39, since 39 / 8 = 4 and 39 % 8 =
    // 7.
    logger.Meters[0].Selected[39] = true;
    logger.SendParameterSelection(0);
    EXPECT_EQ(host.commands, QStringList{"s9 008101000080"});
}

TEST_F(EnergyLoggerTest, ReadingsCycleAsksOnlyMetersWithParametersAndRearmsAfterTheLast)
{
    // Meter 2 selects nothing, so only two requests go out. Only the last reply re-arms the timer,
    // and not while quitting; with metering off, a new cycle stops the timer instead of asking.
    logger.MeterCount = 3;
    logger.Meters[0].Selected[0] = true;
    logger.Meters[1].Selected[7] = true;
    logger.RequestReadings();
    EXPECT_EQ(host.commands, (QStringList{"p4 00", "p4 01"}));

    EXPECT_EQ(reply('p', QByteArray::fromHex("00000000ff"), 0), Success);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(reply('p', QByteArray::fromHex("000001"), 1), Success);
    EXPECT_EQ(host.calls, QStringList{"timer on"});

    host.quitting = true;
    reply('p', QByteArray::fromHex("000001"), 1);
    EXPECT_EQ(host.calls.size(), 1) << "no new cycle while quitting";

    host.metering = false;
    host.commands.clear();
    logger.RequestReadings();
    EXPECT_TRUE(host.commands.isEmpty());
    EXPECT_EQ(host.calls.last(), "timer off");
}

} // namespace
