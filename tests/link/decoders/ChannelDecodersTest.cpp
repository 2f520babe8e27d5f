// Replies about channels, ranges, alarms and transmitters, from byte fixtures through the dispatcher.

#include "DecoderFixture.h"
#include "platform/DayTime.h"

namespace {

using namespace CommsResult;

// The level the cases below expect in any slot their layout does not carry.
constexpr int Unset = 0xFFA3;
// Under alarm type 1 an unset level reads back as the 0xFFFF the logger sent, not as Unset.
constexpr int UnsetUnderType1 = 0xFFFF;

} // namespace

TEST_F(DecoderTest, ChannelInfoStoresTheRangeOrSwitchesTheChannelOff)
{
    // Channel 3 and range 5 must both lie inside the tables this builds, or the decoder stores
    // nothing (see ChannelInfoIgnoresChannelsAndRangesTheTablesDoNotHold).
    makeChannels(8);
    // The range record in a 'c' reply goes into the shared Ranges table at the index the reply
    // names, here 5, and the channel keeps only that index.
    EXPECT_EQ(dispatch('c', channelReply(3, 5), 3), Success);
    const RangeInfoStruct& range = model->Ranges[5];
    EXPECT_EQ(range.Type, 34);
    EXPECT_EQ(range.Decimal, 1);
    EXPECT_EQ(range.Span, 1000);
    EXPECT_EQ(range.Min, -200);
    EXPECT_EQ(range.MaxVal, 4000);
    // The literal is split in two because "\xB0C" would be read as one hex escape that swallows
    // the C.
    EXPECT_STREQ(range.Units, "\xB0" "C");
    EXPECT_TRUE(range.Read);
    EXPECT_EQ(model->Channels[3].Range, 5);
    EXPECT_TRUE(model->Channels[3].Log);
    // A 'c' reply always clears UsingEU; only a 'u' reply sets it.
    EXPECT_FALSE(model->Channels[3].UsingEU);

    QByteArray off = channelReply(3, 0);
    // Range 0 switches the channel off: Log is cleared and the record is not stored, so Ranges[5]
    // keeps the type 34 stored above.
    off[2] = 99; // a different type that must not be stored
    EXPECT_EQ(dispatch('c', off, 3), Success);
    EXPECT_EQ(model->Channels[3].Range, 0);
    EXPECT_FALSE(model->Channels[3].Log);
    EXPECT_EQ(model->Ranges[5].Type, 34);
}

TEST_F(DecoderTest, ChannelInfoOnItsEngineeringUnitRange)
{
    makeChannels(8);
    // Preset so the check below shows that a 'u' reply leaves the hardware range alone.
    model->Channels[2].EUHWRange = 7;
    // A 'u' reply copies its range record into the channel's own EU fields instead of into Ranges.
    EXPECT_EQ(dispatch('u', channelReply(2, 1)), Success);
    const channelmodel& channel = model->Channels[2];
    EXPECT_TRUE(channel.UsingEU);
    EXPECT_EQ(channel.Range, 1);
    EXPECT_EQ(channel.EUType, 34);
    EXPECT_EQ(channel.EUSpan, 1000);
    EXPECT_EQ(channel.EUMin, -200);
    EXPECT_EQ(channel.EUMaxVal, 4000);
    EXPECT_STREQ(channel.EUUnits, "\xB0" "C");
    EXPECT_EQ(channel.EUHWRange, 7) << "not part of this reply";
    // EURead is set only by a 'p' reply (see RangeDefinitionsAndEngineeringUnitRanges), never by
    // 'u'.
    EXPECT_FALSE(channel.EURead);
}

TEST_F(DecoderTest, ChannelInfoWithAlarmBlockAndName)
{
    makeChannels(8);
    const QByteArray reply = channelReply(4, 6, word(0x0123) + word(0x0045), namePadded("Freezer 1"));
    // The decoder picks the layout from the data count, so this test relies on the exact size: two
    // alarm words plus a padded name give 44 bytes.
    ASSERT_EQ(reply.size(), 44);
    EXPECT_EQ(dispatch('c', reply, 4), Success);
    const channelmodel& channel = model->Channels[4];
    // Two alarm words in a channel reply mean start levels only, which is alarm type 2.
    EXPECT_EQ(model->AlarmType, 2);
    EXPECT_EQ(channel.HighStart, 0x0123);
    EXPECT_EQ(channel.LowStart, 0x0045);
    EXPECT_TRUE(channel.AlarmRead);
    EXPECT_EQ(channel.Ident, "Freezer 1");
    EXPECT_TRUE(model->Ranges[6].Read);
}

TEST_F(DecoderTest, ChannelInfoLayoutsByDataCount)
{
    makeChannels(8);
    const QByteArray name = namePadded("Probe");
    // The sweep runs the alarm block from 0 to 22 bytes, with and without a name. Only 0 and 2 to
    // 20 bytes are recognised, so 1, 21 and 22 give BadChannelInfo.
    for (int alarmBytes = 0; alarmBytes <= 22; ++alarmBytes) {
        for (const bool named : {false, true}) {
            const QByteArray reply = channelReply(1, 2, QByteArray(alarmBytes, '\x01'), named ? name : QByteArray());
            const int count = int(reply.size());
            const bool known = (alarmBytes == 0) || (alarmBytes >= 2 && alarmBytes <= 20);
            SCOPED_TRACE(count);
            model->Channels[1].Ident.clear();
            EXPECT_EQ(dispatch('c', reply, 1), known ? Success : BadChannelInfo);
            // The range part is decoded before the length is checked, so a bad length still leaves
            // range 2 in place.
            EXPECT_EQ(model->Channels[1].Range, 2) << "the range part is stored whatever the length";
            // The name is taken only when the length is recognised.
            EXPECT_EQ(model->Channels[1].Ident, known && named ? "Probe" : "");
        }
    }
    // Fifteen bytes fall short of even the range part, so the reply is refused and range 2 stays.
    EXPECT_EQ(dispatch('c', channelReply(1, 3).left(15), 1), BadChannelInfo);
    EXPECT_EQ(model->Channels[1].Range, 2);
}

TEST_F(DecoderTest, ChannelInfoIgnoresChannelsAndRangesTheTablesDoNotHold)
{
    // Before makeChannels there are no tables, yet the reply still counts as Success.
    EXPECT_EQ(dispatch('c', channelReply(0, 5), 0), Success) << "no tables yet";
    EXPECT_FALSE(model->Ranges[5].Read);

    makeChannels(8);
    // Channel 8 is one past an eight-entry table, and 255 is far past it. Both succeed and store
    // nothing.
    EXPECT_EQ(dispatch('c', channelReply(8, 5), 8), Success);
    EXPECT_EQ(dispatch('u', channelReply(255, 5)), Success);
    EXPECT_FALSE(model->Ranges[5].Read);

    model->Channels[1].Range = 4;
    // Range 150 lies past the range table, so the channel keeps range 4.
    EXPECT_EQ(dispatch('c', channelReply(1, 150, {}, namePadded("Door")), 1), Success);
    EXPECT_EQ(model->Channels[1].Range, 4);
    EXPECT_EQ(model->Channels[1].Ident, "Door") << "the rest of the reply still counts";
}

TEST_F(DecoderTest, AlarmDetailsInEachLayout)
{
    makeChannels(4);
    // In the flags-and-delay layout the delay counts log intervals. With one minute here, word(5)
    // becomes five minutes (checked after the loop).
    model->LogInt = platform::encodeTime(0, 1, 0);
    struct Case {
        const char* layout;
        QByteArray data; // after the channel byte
        int alarmType;
        int highStart, highStop, lowStart, lowStop;
        bool highSet, lowSet;
    };
    // The data length selects the layout: 0 bytes give type 2, 2 give type 6, 4 give type 2, 8
    // give type 1, and 16 give type 3. In the eight-byte layout the low words come stop first, so
    // 0x0020 then 0x0010 give LowStop 0x0020 and LowStart 0x0010.
    const Case cases[] = {
        {"no levels", {}, 2, Unset, Unset, Unset, Unset, false, false},
        {"log period", word(3600), 6, Unset, Unset, Unset, Unset, false, false},
        {"start levels", word(0x0100) + word(Unset), 2, 0x0100, Unset, Unset, Unset, true, false},
        {"start and stop", word(0x0100) + word(0x00F0) + word(0x0020) + word(0x0010), 1, 0x0100, 0x00F0, 0x0010, 0x0020, true, true},
        {"start and stop unset", word(0xFFFF) + word(0xFFFF) + word(0xFFFF) + word(0xFFFF), 1, UnsetUnderType1, UnsetUnderType1,
         UnsetUnderType1, UnsetUnderType1, false, false},
        {"flags and delay", bytes({1, 0}) + word(0x0200) + word(0x0010) + word(0) + word(5) + QByteArray(6, '\0'), 3, 0x0200,
         Unset, 0x0010, Unset, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        // Every case starts from the same AlarmType, flags and empty channel, so no case can
        // inherit values from the one before.
        model->AlarmType = 2;
        model->AlarmsAvailable = 0;
        model->Channels[2] = channelmodel{};
        EXPECT_EQ(dispatch('W', bytes({2}) + c.data, 2), Success);
        const channelmodel& channel = model->Channels[2];
        EXPECT_EQ(model->AlarmType, c.alarmType);
        EXPECT_TRUE(model->AlarmsAvailable);
        EXPECT_EQ(channel.HighStart, c.highStart);
        EXPECT_EQ(channel.HighStop, c.highStop);
        EXPECT_EQ(channel.LowStart, c.lowStart);
        EXPECT_EQ(channel.LowStop, c.lowStop);
        EXPECT_EQ(channel.HighSet, c.highSet);
        EXPECT_EQ(channel.LowSet, c.lowSet);
        EXPECT_TRUE(channel.AlarmRead);
    }
    // Channel 2 still holds the last case, flags and delay.
    EXPECT_DOUBLE_EQ(model->Channels[2].AlarmDelay, platform::encodeTime(0, 5, 0)) << "five intervals";
    dispatch('W', bytes({2}) + word(3600), 2);
    // Times are fractions of a day: 3600 s is 3600 / 86400, one hour.
    EXPECT_DOUBLE_EQ(model->Channels[2].LogPeriod, 3600 / 86400.0);
}

TEST_F(DecoderTest, AlarmProgramDetails)
{
    // Program delays count scan intervals of 10 s, so word(2) gives 20 s and word(3) gives 30 s.
    model->ScanInt = platform::encodeTime(0, 0, 10);
    // Ten words make type 5, an alarm program. It goes to AlarmPrograms[4], and no channel table
    // is needed for it.
    const QByteArray data = bytes({4}) + word(3600) + word(0x0100) + word(0x0010) + word(2) + word(60) + word(1800) + word(0x0200)
        + word(0x0020) + word(3) + word(15);
    EXPECT_EQ(dispatch('W', data, 4), Success);
    const AlarmProgramStruct& program = model->AlarmPrograms[4];
    EXPECT_EQ(model->AlarmType, 5);
    EXPECT_DOUBLE_EQ(program.SetupTime, 3600 / 86400.0);
    EXPECT_EQ(program.HighAlarm1, 0x0100);
    EXPECT_EQ(program.LowAlarm1, 0x0010);
    EXPECT_DOUBLE_EQ(program.AlarmDelay1, platform::encodeTime(0, 0, 20));
    EXPECT_DOUBLE_EQ(program.AlarmPeriod1, 60 / 86400.0);
    EXPECT_DOUBLE_EQ(program.OffTime, 1800 / 86400.0);
    EXPECT_EQ(program.HighAlarm2, 0x0200);
    EXPECT_EQ(program.LowAlarm2, 0x0020);
    EXPECT_DOUBLE_EQ(program.AlarmDelay2, platform::encodeTime(0, 0, 30));
    // The second period stays a raw count of 15, unlike AlarmPeriod1, which is converted from
    // seconds to days.
    EXPECT_EQ(program.AlarmPeriod2, 15);
    EXPECT_TRUE(program.Read);
}

TEST_F(DecoderTest, AlarmDetailsForWhatDoesNotExist)
{
    makeChannels(4);
    model->AlarmType = 2;
    struct Case {
        QByteArray data;
        int number;
        const char* message;
    };
    // Channel 9 and channel 4 are both past a four-channel table (0 to 3). Each case is only
    // reported through the host's messages and still answers Success.
    const Case cases[] = {
        {bytes({9, 1, 0, 2, 0}), 9, "Marlot sent alarm details for non-existent channel!"},
        {bytes({4}), 4, "Marlot sent alarm details for non-existent channel!"},
        {bytes({200, 1, 0}), 200, "Marlot sent log period details for non-existent channel!"},
        {bytes({20}) + QByteArray(20, '\x01'), 20, "Marlot sent details for non-existent alarm!"},
    };
    for (const Case& c : cases) {
        marlotHost.messages.clear();
        EXPECT_EQ(dispatch('W', c.data, uint8_t(c.number)), Success);
        EXPECT_EQ(marlotHost.messages, QStringList{c.message});
    }
    EXPECT_EQ(model->AlarmType, 2) << "nothing is stored";
    EXPECT_TRUE(std::all_of(model->AlarmPrograms.begin(), model->AlarmPrograms.end(), [](const auto& p) { return !p.Read; }));

    // A layout the program does not know: no hardware alarms.
    EXPECT_EQ(dispatch('W', bytes({1, 0, 0, 0}), 1), Success);
    // Three bytes after the channel number match no layout, so the model drops to no hardware
    // alarms.
    EXPECT_EQ(model->AlarmType, 0);
    EXPECT_FALSE(model->AlarmsAvailable);
}

TEST_F(DecoderTest, HardwareRanges)
{
    makeChannels(4);
    struct Case {
        QByteArray data;
        bool euAllowed;
        int minRange, maxRange, firstRange, lastRange;
    };
    // FirstRange and LastRange are reset before each case to 100 and 0. The case therefore shows
    // the lowest and highest ranges it alone found, the same values as the channel's limits.
    const Case cases[] = {
        {bytes({1, 1, 4, 7, 5, 0}), true, 4, 7, 4, 7},
        {bytes({4, 7, 0, 9}), false, 4, 7, 4, 7},
        {bytes({1, 0, 12, 0}), true, 0, 12, 0, 12},       // a leading 0 counts, then the list runs on
        {bytes({3, 150, 6}), false, 3, 6, 3, 6},          // an index past the table is left out; no end mark
        {bytes({255, 9, 0}), false, 9, 9, 9, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.toHex().toStdString());
        model->FirstRange = 100;
        model->LastRange = 0;
        EXPECT_EQ(dispatch('r', c.data, 3), Success);
        const channelmodel& channel = model->Channels[3];
        EXPECT_EQ(channel.EUAllowed, c.euAllowed);
        EXPECT_EQ(channel.MinHdwRange, c.minRange);
        EXPECT_EQ(channel.MaxHdwRange, c.maxRange);
        EXPECT_EQ(model->FirstRange, c.firstRange);
        EXPECT_EQ(model->LastRange, c.lastRange);
    }
    EXPECT_EQ(dispatch('r', bytes({1, 1}), 3), Success);
    // A reply for a channel outside the table is still accepted.
    EXPECT_EQ(dispatch('r', bytes({4, 0}), 9), Success) << "no such channel";
}

TEST_F(DecoderTest, RangeDefinitionsAndEngineeringUnitRanges)
{
    makeChannels(4);
    // In a 'v' reply the second byte is the range number, and the record lands in Ranges at that
    // index.
    EXPECT_EQ(dispatch('v', bytes({0, 42}) + rangeRecord(10), 42), Success);
    EXPECT_EQ(model->Ranges[42].Type, 10);
    EXPECT_TRUE(model->Ranges[42].Read);
    EXPECT_EQ(dispatch('v', bytes({0, 100}) + rangeRecord(10), 100), Success);

    // A 'p' reply gives the channel, then its EU hardware range, then a record for the channel's
    // EU fields; it also sets EURead.
    EXPECT_EQ(dispatch('p', bytes({2, 42}) + rangeRecord(20), 2), Success);
    const channelmodel& channel = model->Channels[2];
    EXPECT_EQ(channel.EUHWRange, 42);
    EXPECT_EQ(channel.EUType, 20);
    EXPECT_EQ(channel.EUDecimal, 1);
    EXPECT_EQ(channel.EUMaxVal, 4000);
    EXPECT_STREQ(channel.EUUnits, "\xB0" "C");
    EXPECT_TRUE(channel.EURead);

    EXPECT_EQ(dispatch('p', bytes({2, 180}) + rangeRecord(11), 2), Success);
    EXPECT_EQ(channel.EUHWRange, 42) << "a hardware range past the table is ignored";
    // The record is dropped together with the hardware range, so EUType keeps 20.
    EXPECT_EQ(channel.EUType, 20);
}

TEST_F(DecoderTest, TransmitterStatus)
{
    makeChannels(3);
    // After the echoed "V" come 4-byte records: an ID word, a battery byte in tenths of a volt and
    // a reliability byte. Battery 255 gives no reading (0 V), reliability 150 is capped at 100,
    // and 36 gives 3.6 V.
    const QByteArray list = text("V") + word(0x1234) + bytes({255, 150}) + word(0x0042) + bytes({36, 87});
    EXPECT_EQ(dispatch('$', list, 'V'), Success);
    EXPECT_EQ(model->NoTransmitters, 2);
    EXPECT_EQ(model->Transmitters[0].TxId, 0x1234u);
    EXPECT_FLOAT_EQ(model->Transmitters[0].TxBatVolts, 0.0f) << "no voltage reading";
    EXPECT_EQ(model->Transmitters[0].Reliability, 100);
    EXPECT_FLOAT_EQ(model->Transmitters[1].TxBatVolts, 3.6f);
    EXPECT_EQ(model->Transmitters[1].Reliability, 87);
    EXPECT_EQ(replyHost.calls, QStringList{"transmitters 2"});

    replyHost.calls.clear();
    // Two bytes are less than one record, so there are no transmitters and the host is not told.
    EXPECT_EQ(dispatch('$', text("V") + bytes({1, 2}), 'V'), Success);
    EXPECT_EQ(model->NoTransmitters, 0);
    EXPECT_TRUE(replyHost.calls.isEmpty());

    // Forty bytes would be ten records, but only three channels exist.
    EXPECT_EQ(dispatch('$', text("V") + QByteArray(40, '\x01'), 'V'), Success);
    EXPECT_EQ(model->NoTransmitters, 3) << "the table holds one record per channel";

    model->RequestTransmitterStatus();
    ASSERT_EQ(marlotHost.commands.size(), 1u);
    // Command lengths here are always the data size plus 3; "V" is one byte, so the length is 4.
    EXPECT_EQ(marlotHost.commands[0].length, 4);
    EXPECT_EQ(marlotHost.commands[0].data, text("V"));
}
