// Replies about the logger as a whole, from byte fixtures through the reply dispatcher into the model.

#include "DecoderFixture.h"
#include "platform/DayTime.h"

#include <cstring>

namespace {

using namespace CommsResult;
using platform::encodeDate;
using platform::encodeTime;

// Kept as a double so that a millisecond count divides in floating point: 250 ms comes out as 250
// / 86 400 000 of a day rather than an integer 0.
constexpr double MsPerDay = platform::MSecsPerDay;

} // namespace

TEST_F(DecoderTest, CompositeStatusReplyFillsTheModel)
{
    const QByteArray reply = statusReply();
    // The decoders find fields by their offsets, so the fixture's length is pinned: 10 for the 'A'
    // record, 1 for the date format, 2 for "0.", 16 for the 'G' record and its blank, 32 for the
    // four clock fields, 16 for the two intervals and 8 for the volts make 85.
    ASSERT_EQ(reply.size(), 85);
    EXPECT_EQ(dispatch('O', reply), Success);
    EXPECT_EQ(model->LogStatus.load(), '1');
    EXPECT_EQ(model->MemMode, '0');
    EXPECT_EQ(model->ExtTrig, '0');
    EXPECT_EQ(model->LogMode, '0');
    EXPECT_EQ(model->SensorOn, 5);
    EXPECT_EQ(model->DateFormat, 0x01);
    EXPECT_TRUE(model->ButtonsEnabled);
    EXPECT_EQ(model->MemoryUsed, 1234);
    EXPECT_EQ(model->MemoryFree, 30766);
    // The used and free figures of the embedded 'G' record add up to 32000 (1234 + 30766). The
    // same figure appears as "0032" in the 'A' record, whose digits the memory discovery test
    // rewrites to change the size in use.
    EXPECT_EQ(model->MemoryInUse, 32000);
    EXPECT_DOUBLE_EQ(model->RealTime, encodeTime(12, 34, 56));
    EXPECT_DOUBLE_EQ(model->StartTime, encodeTime(8, 0, 0));
    EXPECT_DOUBLE_EQ(model->RealDate, encodeDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(model->StartDate, encodeDate(2024, 3, 16));
    EXPECT_DOUBLE_EQ(model->LogInt, encodeTime(0, 10, 0));
    EXPECT_EQ(model->FastDigits, 0);
    EXPECT_DOUBLE_EQ(model->ScanInt, 0.0);
    EXPECT_FLOAT_EQ(model->BatVolts, 6.2f);
    EXPECT_FLOAT_EQ(model->ExtSupp, 12.5f);
    EXPECT_TRUE(replyHost.calls.contains("settings enabled"));
    EXPECT_TRUE(marlotHost.commands.empty());
    // Contrast MemoryReplies, where a standalone 'G' under task 1 moves the task chain on.
    EXPECT_EQ(replyHost.taskSteps, 0) << "the memory record inside the status is not a real memory reply";
}

// The log interval is 8 to 12 characters long, so the scan interval's start is found from its
// colon, and the digits after the point set FastDigits. ".25" and ".250" both mean 250 ms but give
// 2 and 3 digits.
TEST_F(DecoderTest, CompositeStatusFindsTheLogIntervalLengthFromTheScanIntervalColon)
{
    struct Case {
        std::string logInterval;
        int fastDigits;
        int milliseconds;
    };
    for (const Case& c : {Case{"00:10:00", 0, 0}, Case{"00:10:00.2", 1, 200}, Case{"00:10:00.25", 2, 250},
                          Case{"00:10:00.250", 3, 250}}) {
        SCOPED_TRACE(c.logInterval);
        // A nonzero scan interval and the volts after it show that the fields following the longer
        // log interval were read at their shifted offsets.
        EXPECT_EQ(dispatch('O', statusReply(c.logInterval, "00:00:30")), Success);
        EXPECT_EQ(model->FastDigits, c.fastDigits);
        EXPECT_EQ(model->FastLogging, c.milliseconds != 0);
        EXPECT_DOUBLE_EQ(model->LogInt, encodeTime(0, 10, 0) + c.milliseconds / MsPerDay);
        EXPECT_DOUBLE_EQ(model->ScanInt, encodeTime(0, 0, 30));
        EXPECT_FLOAT_EQ(model->BatVolts, 6.2f);
        EXPECT_FLOAT_EQ(model->ExtSupp, 12.5f);
    }
}

TEST_F(DecoderTest, DamagedCompositeStatusReadsNothingPastItsEnd)
{
    QByteArray noMemoryRecord = statusReply();
    // replace() changes every '.', including those in the volts, but decoding stops at the missing
    // separator before the volts are reached.
    noMemoryRecord.replace('.', ',');
    EXPECT_EQ(dispatch('O', noMemoryRecord), TooFewBytes);
    EXPECT_EQ(model->LogStatus.load(), '1') << "the status record before it still counts";
    EXPECT_EQ(model->MemoryUsed, 0);
    EXPECT_FALSE(replyHost.calls.contains("settings enabled"));

    // Seventy bytes end inside the scan interval, which starts at byte 69 after the 61 bytes up to
    // the clock fields and the 8-byte log interval. The clock fields are stored, while the scan
    // interval and volts keep their reset values.
    EXPECT_EQ(dispatch('O', statusReply().left(70)), TooFewBytes);
    EXPECT_DOUBLE_EQ(model->RealTime, encodeTime(12, 34, 56));
    EXPECT_DOUBLE_EQ(model->ScanInt, 0.0);
    EXPECT_FLOAT_EQ(model->BatVolts, 0.0f);
}

// On its own, the 'N' reply takes its fraction length from the data count. Lengths 10 to 12 give 1
// to 3 digits, while 9 ("00:00:01.") and 13 ("…1250") give no fraction, and the interval stays at
// 1 s.
TEST_F(DecoderTest, LogIntervalTakesItsFractionFromTheDataCount)
{
    struct Case {
        std::string reply;
        int fastDigits;
        double seconds;
    };
    for (const Case& c : {Case{"00:00:01", 0, 1.0}, Case{"00:00:01.5", 1, 1.5}, Case{"00:00:01.25", 2, 1.25},
                          Case{"00:00:01.125", 3, 1.125}, Case{"00:00:01.", 0, 1.0}, Case{"00:00:01.1250", 0, 1.0}}) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(dispatch('N', text(c.reply)), Success);
        EXPECT_EQ(model->FastDigits, c.fastDigits);
        EXPECT_EQ(model->FastLogging, c.seconds != 1.0);
        EXPECT_NEAR(model->LogInt * 86400.0, c.seconds, 1e-9);
    }

    // An invalid time keeps the interval, but the fraction still sets the fast-logging fields.
    EXPECT_EQ(dispatch('N', text("25:00:00.25")), Success);
    EXPECT_EQ(model->FastDigits, 2);
    EXPECT_TRUE(model->FastLogging);
    // 1.0 s is the value the last loop case left, because the invalid hour is rejected while the
    // fraction's fields are still set.
    EXPECT_NEAR(model->LogInt * 86400.0, 1.0, 1e-9);
}

// A member pointer lets one loop write a sentinel into each clock field and read it back. Each
// letter is tried in offline mode 1 and online mode 2, whose messages differ only in their prefix.
TEST_F(DecoderTest, BadClockFieldsBeepShowTheirMessageAndKeepTheOldValue)
{
    struct Case {
        char letter;
        std::string bad;
        double TMarlot::*field;
        const char* offlineText;
        const char* onlineText;
    };
    const Case cases[] = {
        {'J', "25:00:00", &TMarlot::RealTime, "Pseudo-Marlot returned invalid real time", "Marlot returned invalid real time"},
        {'K', "12:60:00", &TMarlot::StartTime, "Pseudo-Marlot returned invalid start time", "Marlot returned invalid start time"},
        {'L', "31/02/05", &TMarlot::RealDate, "Pseudo-Marlot returned invalid real date", "Marlot returned invalid real date"},
        {'M', "xx/01/05", &TMarlot::StartDate, "Pseudo-Marlot returned invalid start date", "Marlot returned invalid start date"},
        {'I', "24:00:00", &TMarlot::ScanInt, "Pseudo-Marlot returned invalid scan interval", "Marlot returned invalid scan interval"},
        {'N', "00:00:99", &TMarlot::LogInt, "Pseudo-Marlot returned invalid recording interval", "Marlot returned invalid recording interval"},
    };
    for (const Case& c : cases) {
        for (const int mode : {1, 2}) {
            SCOPED_TRACE(std::string(1, c.letter) + (mode == 1 ? " offline" : " online"));
            replyHost.mode = mode;
            (*model).*c.field = 0.25;
            marlotHost.messages.clear();
            // Beeps build up across iterations, so each check compares against the count taken
            // just before the dispatch.
            const int beeps = replyHost.beeps;
            // A rejected value still yields Success because the reply was consumed; the rejection
            // shows only as the beep and the message.
            EXPECT_EQ(dispatch(c.letter, text(c.bad)), Success);
            EXPECT_DOUBLE_EQ((*model).*c.field, 0.25);
            EXPECT_EQ(replyHost.beeps, beeps + 1);
            EXPECT_EQ(marlotHost.messages, QStringList{mode == 1 ? c.offlineText : c.onlineText});
        }
    }
}

TEST_F(DecoderTest, IdentificationGivesSerialFirmwareChannelsAndExtendedFields)
{
    EXPECT_EQ(dispatch('X', identification()), Success);
    EXPECT_STREQ(model->SerialNo, "K10512-0345");
    EXPECT_FLOAT_EQ(model->Firmware, 2.0f);
    EXPECT_EQ(model->NoChannels, 17);
    EXPECT_EQ(model->UsedChans, 4);
    EXPECT_EQ(model->RunCount, 2);
    EXPECT_TRUE(model->ExtendedIdent);
    EXPECT_EQ(model->TotalMemory, 128000);
    EXPECT_EQ(model->SpecialMode, 0);
    EXPECT_EQ(model->CfgAddChecksum, 0x5A);
    EXPECT_EQ(model->CfgXorChecksum, 0xA5);
    EXPECT_FALSE(replyHost.energy);
    EXPECT_EQ(model->DownloadLength, 0) << "kept only while a download waits for it";
}

// Once a serial is known, a different one is answered with DifferentLogger and the model is left
// alone. With the serial cleared there is nothing to compare, so a changed first byte gives
// NotThisFamily even though every field is decoded.
TEST_F(DecoderTest, IdentificationOfAnotherOrForeignLogger)
{
    dispatch('X', identification());
    QByteArray other = identification();
    other[7] = 0x5A; // serial K10512-0346
    other[9] = 40;
    EXPECT_EQ(dispatch('X', other), DifferentLogger);
    EXPECT_STREQ(model->SerialNo, "K10512-0345");
    EXPECT_EQ(model->NoChannels, 17);

    model->SerialNo[0] = '\0';
    other[0] = 'Q';
    EXPECT_EQ(dispatch('X', other), NotThisFamily);
    EXPECT_STREQ(model->SerialNo, "K10512-0346") << "decoded all the same";
    EXPECT_EQ(model->NoChannels, 40);
}

// The energy form gives its memory as the digits "0256", in thousands, so 256000.
TEST_F(DecoderTest, IdentificationForms)
{
    // Energy logger: memory size as four digits at 20-23.
    QByteArray energy = bytes({'J', 24, 'E', 'L', 12, 34, 0x04, 0xD2, 0x10, 8, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, '0', '2', '5', '6'});
    EXPECT_EQ(dispatch('X', energy), Success);
    EXPECT_STREQ(model->SerialNo, "EL1234-1234");
    EXPECT_TRUE(replyHost.energy);
    EXPECT_EQ(model->TotalMemory, 256000);
    EXPECT_FALSE(model->ExtendedIdent) << "an energy logger stops before the extended fields";

    // Short form: the extended fields are cleared.
    model->SerialNo[0] = '\0';
    model->ExtendedIdent = 1;
    model->CfgAddChecksum = 9;
    model->SpecialMode = 2;
    // Twenty bytes is enough for the short form, which succeeds but clears every extended field
    // set above.
    EXPECT_EQ(dispatch('X', identification().left(20)), Success);
    EXPECT_FALSE(replyHost.energy);
    EXPECT_FALSE(model->ExtendedIdent);
    EXPECT_EQ(model->CfgAddChecksum, 0);
    EXPECT_EQ(model->SpecialMode, 0);

    // Fifteen bytes falls below the 16-byte minimum listed in
    // RepliesTooShortForTheirLayoutStoreNothing.
    EXPECT_EQ(dispatch('X', identification().left(15)), TooFewBytes);
}

TEST_F(DecoderTest, FirmwareVersionIsAWholeNumber)
{
    // Each expected value is the byte divided by 16 and rounded to the nearest whole number. For
    // example 0x1C = 28 gives 28 / 16 = 1.75, which rounds to 2, and 0xFF = 255 gives 15.94, which
    // rounds to 16.
    for (const auto& [version, firmware] : {std::pair{0x15, 1.0f}, {0x1C, 2.0f}, {0x23, 2.0f}, {0x2A, 3.0f}, {0xFF, 16.0f}}) {
        SCOPED_TRACE(version);
        QByteArray reply = identification();
        reply[8] = char(version);
        dispatch('X', reply);
        EXPECT_FLOAT_EQ(model->Firmware, firmware);
    }
}

TEST_F(DecoderTest, IdentificationSpecialModes)
{
    QByteArray scanWindow = identification();
    // Byte 24 chooses the special mode: 1 queues a 'P' request for the scan window.
    scanWindow[24] = 1;
    dispatch('X', scanWindow);
    EXPECT_EQ(queuedLetters(), QStringList{"P"});
    EXPECT_EQ(dispatch('P', bytes({6, 0, 18, 0})), Success);
    EXPECT_EQ(model->ScanStartHour, 6);
    EXPECT_EQ(model->ScanStopHour, 18);

    QByteArray coefficients = identification();
    // Mode 2 reads four big-endian words from bytes 26 to 33. 1234 and 5000 come out as -12.34 and
    // 0.005, while 300 and 7 are taken whole.
    coefficients[24] = 2;
    const int words[][2] = {{26, 1234}, {28, 5000}, {30, 300}, {32, 7}};
    for (const auto& [at, value] : words) {
        coefficients[at] = char(value >> 8);
        coefficients[at + 1] = char(value & 0xFF);
    }
    dispatch('X', coefficients);
    EXPECT_DOUBLE_EQ(model->CoeffA, -12.34);
    EXPECT_DOUBLE_EQ(model->CoeffB, 0.005);
    EXPECT_DOUBLE_EQ(model->CoeffC, 300.0);
    EXPECT_DOUBLE_EQ(model->CoeffD, 7.0);
    // The checksums read 0 in this mode, even though bytes 30 and 31 now hold the nonzero word
    // 300.
    EXPECT_EQ(model->CfgAddChecksum, 0);
    EXPECT_EQ(model->CfgXorChecksum, 0);

    // 'P' needs at least 3 bytes, so two bytes store nothing and the start hour stays 6.
    EXPECT_EQ(dispatch('P', bytes({9, 0})), TooFewBytes);
    EXPECT_EQ(model->ScanStartHour, 6);
}

TEST_F(DecoderTest, IdentificationCannotRaiseTheChannelCountPastTheTables)
{
    // Tables for 17 channels exist, so a count of 200 past them is refused and 17 kept, while the
    // smaller count of 12 is accepted.
    makeChannels(17);
    QByteArray more = identification();
    more[9] = char(200);
    dispatch('X', more);
    EXPECT_EQ(model->NoChannels, 17);
    more[9] = 12;
    dispatch('X', more);
    EXPECT_EQ(model->NoChannels, 12);
}

TEST_F(DecoderTest, IdentificationStartsAWaitingDownload)
{
    // Only with a download file open and an identification awaited does the decoder copy the data
    // length into DownloadLength and ask the host for one header.
    replyHost.fileOpen = true;
    replyHost.waitingIdent = true;
    dispatch('X', identification());
    EXPECT_EQ(model->DownloadLength, 256);
    EXPECT_EQ(replyHost.calls, QStringList{"header 34"});
}

TEST_F(DecoderTest, MemorySizeDiscoveryOfAResetLogger)
{
    // SensorOn 0 and MemoryInUse 32000 form the starting state that the restored command checks
    // against: its digits "0032" come from MemoryInUse.
    model->SensorOn = 0;
    model->MemoryInUse = 32000;
    // A reset logger whose memory size is unknown is asked to use all of it.
    EXPECT_EQ(dispatch('A', text("0100003205\x01" "0")), Success);
    ASSERT_EQ(queuedLetters(), QStringList{"a"});
    EXPECT_EQ(marlotHost.commands[0].length, 15);
    // The reply's own digits are sent back, with the memory-in-use field replaced by "9999".
    EXPECT_EQ(marlotHost.commands[0].data, text("01009999" "05\x01" "0"));
    EXPECT_TRUE(model->FindingMemorySize);

    // Its acknowledgement asks for the memory figures.
    EXPECT_EQ(dispatch('a', bytes({1})), Success);
    EXPECT_EQ(queuedLetters(), (QStringList{"a", "G"}));

    // The real memory reply gives the total and restores the size in use, then the status is read again.
    EXPECT_EQ(dispatch('G', text("0000000,0128000")), Success);
    EXPECT_EQ(model->TotalMemory, 128000);
    EXPECT_FALSE(model->FindingMemorySize);
    // The 'G' reply queues, in order, the 'a' that restores the size in use and then the status
    // and identification requests.
    EXPECT_EQ(queuedLetters(), (QStringList{"a", "G", "a", "O", "X"}));
    EXPECT_EQ(marlotHost.commands[2].data, text("01000032" "05\x01" "0"));

    // Known memory: no further discovery.
    dispatch('A', text("0100003205\x01" "0"));
    // Once TotalMemory is known, a later 'A' reply sends nothing, so the count stays at the five
    // commands queued above.
    EXPECT_EQ(marlotHost.commands.size(), 5u);
}

TEST_F(DecoderTest, MemoryReplies)
{
    model->LogStatus = '1';
    // Used 0 and free 32000 mark the logger as reset, and MemoryInUse is their sum.
    EXPECT_EQ(dispatch('G', text("0000000,0032000")), Success);
    EXPECT_EQ(model->LogStatus.load(), '0') << "no readings in memory means reset";
    EXPECT_EQ(model->MemoryInUse, 32000);

    replyHost.task = 1;
    dispatch('G', text("0000100,0031900"));
    EXPECT_EQ(replyHost.taskSteps, 1);
    EXPECT_EQ(dispatch('G', text("000010")), TooFewBytes);
    // Under task 1 even a 6-byte reply, too short to read, moves the task on, and MemoryUsed keeps
    // the 100 from the reply before.
    EXPECT_EQ(replyHost.taskSteps, 2) << "the configuration chain goes on whatever the figures";
    EXPECT_EQ(model->MemoryUsed, 100);
}

TEST_F(DecoderTest, AcknowledgementsAndRefusals)
{
    struct Case {
        char letter;
        uint8_t reply;
        bool alarms;
        CommsStatus status;
        bool settingsSentAfter;
    };
    // 'S' compares ASCII '1' and '0' where the other letters compare the bytes 1 and 0. A refused
    // 'S' leaves settingsSent set, and an 'i' refusal counts as Success when alarms are available.
    const Case cases[] = {
        {'j', 1, false, Success, true},     {'j', 0, false, Refused, false}, {'y', 0, false, Refused, false},
        {'{', 1, false, Success, true},     {'i', 0, false, Refused, false}, {'i', 0, true, Success, false},
        {'S', '1', false, Success, true},   {'S', '0', false, Refused, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(c.reply));
        replyHost.settingsSent = true;
        model->AlarmsAvailable = c.alarms;
        EXPECT_EQ(dispatch(c.letter, bytes({c.reply})), c.status);
        EXPECT_EQ(replyHost.settingsSent, c.settingsSentAfter);
    }
    EXPECT_TRUE(model->SetupModified);
    EXPECT_EQ(dispatch('j', QByteArray()), TooFewBytes);

    model->SetupModified = 0;
    // An empty 'w' reply succeeds and marks the setup as modified, in the same way as the accepted
    // acknowledgements in the table.
    EXPECT_EQ(dispatch('w', QByteArray()), Success);
    EXPECT_TRUE(model->SetupModified);
}

TEST_F(DecoderTest, ActionRepliesWarnWhenTheLoggerCouldNotAct)
{
    for (const auto& [letter, message] : {std::pair{'B', "The Marlot is unable to start logging!"},
                                          {'D', "The Marlot is unable to stop logging!"},
                                          {'F', "The Marlot is unable to clear its memory!"}}) {
        marlotHost.messages.clear();
        EXPECT_EQ(dispatch(letter, text("1")), Success);
        EXPECT_TRUE(marlotHost.messages.isEmpty());
        EXPECT_EQ(dispatch(letter, text("0")), Success);
        EXPECT_EQ(marlotHost.messages, QStringList{message});
        EXPECT_EQ(marlotHost.messageFlags.back(), 0x30);
    }
}

TEST_F(DecoderTest, VoltagesWithABlankTensDigit)
{
    // Eight bytes with a blank where the tens digit of the second voltage would stand. "5.9," has
    // only four, under the 8-byte minimum.
    EXPECT_EQ(dispatch('V', text("5.9, 9.8")), Success);
    EXPECT_FLOAT_EQ(model->BatVolts, 5.9f);
    EXPECT_FLOAT_EQ(model->ExtSupp, 9.8f);
    EXPECT_EQ(dispatch('V', text("5.9,")), TooFewBytes);
}

TEST_F(DecoderTest, RunHeaderAndRunText)
{
    // Run 3, text "Cold store" at 28-37 (byte 4 = 36), run length 0x030201.
    QByteArray header(28, '\0');
    header[1] = 3;
    header[4] = 36;
    header[7] = 0x01;
    header[8] = 0x02;
    header[9] = 0x03;
    header += "Cold store";
    EXPECT_EQ(dispatch('x', header), Success);
    EXPECT_STREQ(model->RunText, "Cold store");
    // Bytes 7 to 9 are read low byte first: 0x01, 0x02, 0x03 give 0x030201.
    EXPECT_EQ(model->RunLength, 0x030201);
    EXPECT_EQ(replyHost.calls, QStringList{"run row 3"});

    replyHost.fileOpen = replyHost.waitingRunHeader = true;
    header[4] = char(250); // claims a text far past the reply: cut at the reply's end
    EXPECT_EQ(dispatch('x', header), Success);
    EXPECT_STREQ(model->RunText, "Cold store");
    // The header is 38 bytes (28 + "Cold store"), and 38 is the figure passed when the run starts.
    EXPECT_EQ(replyHost.calls.last(), "start run 38");
    // Nine bytes is one short of the 10 the 'x' layout needs.
    EXPECT_EQ(dispatch('x', header.left(9)), TooFewBytes);

    EXPECT_EQ(dispatch('Y', text("Warehouse 2   ")), Success);
    // Trailing blanks are trimmed from the run text.
    EXPECT_STREQ(model->RunText, "Warehouse 2");
    EXPECT_EQ(dispatch('Y', QByteArray(60, 'R')), Success);
    EXPECT_EQ(std::strlen(model->RunText), sizeof model->RunText - 1) << "a text longer than its field is cut";

    EXPECT_EQ(dispatch('t', QByteArray(250, 'b')), Success);
    // A 't' block is handed on whole, with its length of 250.
    EXPECT_EQ(replyHost.calls.last(), "block 250");
}

TEST_F(DecoderTest, MeterReadingsGoToTheChannelsInUse)
{
    makeChannels(4);
    model->Channels[0].Range = 2;
    model->Channels[2].Range = 5;
    model->Channels[3].Range = 1;
    replyHost.metering = true;
    // Each two-byte big-endian word goes to the next channel that has a range. Channel 1's range
    // is not set here and it is skipped, so 0xFFA3 lands on channel 2.
    EXPECT_EQ(dispatch('H', bytes({0x01, 0x02, 0xFF, 0xA3})), Success);
    EXPECT_EQ(model->Channels[0].MeterValue, 0x0102);
    EXPECT_EQ(model->Channels[1].MeterValue, 0);
    EXPECT_EQ(model->Channels[2].MeterValue, 0xFFA3);
    EXPECT_EQ(model->Channels[3].MeterValue, 0) << "a short reply fills what it holds";
    EXPECT_EQ(replyHost.calls, (QStringList{"show metering", "update meters", "meter timer"}));

    replyHost.calls.clear();
    replyHost.quitting = true;
    replyHost.graphing = true;
    replyHost.metering = false;
    // When quitting, the host's call list shows only the metering display and the graph readings,
    // not the meter update and timer.
    dispatch('H', QByteArray());
    EXPECT_EQ(replyHost.calls, (QStringList{"show metering", "graph readings"}));
}

TEST_F(DecoderTest, ErrorReplyDuringTheAlarmProbeMeansSoftwareAlarms)
{
    // 'E' outside the alarm probe is an error reply. Under task 3 it means the logger has no
    // hardware alarms: AlarmsAvailable is cleared and the host's load is counted once.
    EXPECT_EQ(dispatch('E', QByteArray()), ErrorReply);
    EXPECT_EQ(replyHost.dasLoads, 0);
    replyHost.task = 3;
    model->AlarmsAvailable = 1;
    EXPECT_EQ(dispatch('E', QByteArray()), Success);
    EXPECT_FALSE(model->AlarmsAvailable);
    EXPECT_EQ(replyHost.dasLoads, 1);
}

TEST_F(DecoderTest, RepliesTooShortForTheirLayoutStoreNothing)
{
    const std::pair<char, int> shortest[] = {{'A', 12}, {'G', 15}, {'I', 8}, {'J', 8}, {'K', 8}, {'L', 8},
                                             {'M', 8}, {'N', 8}, {'V', 8}, {'X', 16}, {'x', 10}, {'P', 3},
                                             {'B', 1}, {'S', 1}, {'a', 1}, {'v', 16}, {'p', 16}, {'r', 1}};
    for (const auto& [letter, length] : shortest) {
        SCOPED_TRACE(letter);
        // Each letter gets one byte fewer than its layout's minimum, filled with '1', and a first
        // parameter of 0.
        EXPECT_EQ(dispatch(letter, QByteArray(length - 1, '1'), 0), TooFewBytes);
    }
    EXPECT_EQ(model->LogStatus.load(), 0);
    EXPECT_EQ(model->SerialNo[0], '\0');
    // Range 49 is one the 'v' and 'p' replies would write, and it stays unread.
    EXPECT_EQ(model->Ranges[49].Read, 0);
}

TEST_F(DecoderTest, DispatcherLettersWithoutADecoder)
{
    for (const char letter : {'@', 'q', 'z', 'C', 'T', '['})
        EXPECT_EQ(dispatch(letter, text("xyz")), Success) << letter;
    for (const char letter : {'!', 'Q', 'b', 'e'})
        EXPECT_EQ(dispatch(letter, QByteArray()), NoDecoder) << letter;
    // For '$', the first parameter acts as a sub-letter: 'A', 'B' and 'V' are decoded, even with
    // empty data, while 'Q' has no decoder.
    EXPECT_EQ(dispatch('$', text("A"), 'A'), Success);
    EXPECT_EQ(dispatch('$', text("B"), 'B'), Success);
    EXPECT_EQ(dispatch('$', text("Q"), 'Q'), NoDecoder);
    EXPECT_EQ(dispatch('$', QByteArray(), 'V'), Success);
}

TEST_F(DecoderTest, SleepReplyEndsTheAwakeTime)
{
    model->RestartAwakeTimer();
    ASSERT_TRUE(model->IsAwake());
    // 'Z' is the sleep reply and succeeds with no data.
    EXPECT_EQ(dispatch('Z', QByteArray()), Success);
    EXPECT_FALSE(model->IsAwake());
}
