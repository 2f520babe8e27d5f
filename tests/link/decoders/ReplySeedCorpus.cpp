// Writes the seed corpus of the reply dispatch fuzz target into tests/fixtures/reply-corpus. Disabled in the
// normal run; after changing the seeds, regenerate them with
//   link_decoder_tests --gtest_also_run_disabled_tests --gtest_filter='ReplySeedCorpus.*'

#include "ReplyFixtures.h"
#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The fuzz target sends a record to the offline processor when bit 0 of its kind byte is set, so
// Offline = 1 routes it there and Dispatcher = 0 routes it to the reply dispatcher.
enum Route { Dispatcher = 0, Offline = 1 };

// Set-up bytes: connection mode, task word, channel count, alarm type.
QByteArray setUp(int mode, int task, int channels, int alarmType)
{
    // The fuzz target reduces these bytes as mode % 3, task % 12 and alarm type % 7, and takes the
    // channel count as it is; a count of zero leaves the channel tables unallocated.
    return bytes({mode, task, channels, alarmType});
}

QByteArray record(Route route, char letter, int firstParameter, const QByteArray& data)
{
    // The data count travels in a single byte, and the fuzz target reads at most 252 data bytes
    // per record, so every seed below keeps its data well under that.
    return bytes({route, letter, firstParameter, int(data.size())}) + data;
}

void writeSeed(const QString& name, const QByteArray& input)
{
    QFile file(testing_env::fixturePath("reply-corpus/" + name));
    // Truncate makes a regenerated seed replace a longer old one completely. ASSERT_TRUE inside a
    // void helper only returns from this helper, so a file that will not open fails the test while
    // the other seeds are still written.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    file.write(input);
}

} // namespace

TEST(ReplySeedCorpus, DISABLED_Write)
{
    // Online mode 2, task 0 and no channel tables, so only the dispatcher's whole-logger decoders
    // run.
    writeSeed("first-contact", setUp(2, 0, 0, 0) + record(Dispatcher, 'O', 0, statusReply())
                                   + record(Dispatcher, 'X', 0, identification()));
    writeSeed("fractional-interval", setUp(2, 0, 0, 0) + record(Dispatcher, 'O', 0, statusReply("00:10:00.250", "00:00:30")));
    // Task word 1 with the 'A', 'a', 'G' sequence that the memory size discovery test steps
    // through one reply at a time.
    writeSeed("memory-discovery", setUp(2, 1, 0, 0) + record(Dispatcher, 'A', 0, text("0100003205\x01" "0"))
                                      + record(Dispatcher, 'a', 0, bytes({1}))
                                      + record(Dispatcher, 'G', 0, text("0000000,0128000")));
    // Eight channels are allocated so that the channel replies have tables to write into; the 'c'
    // record's first parameter matches the channel byte 3 in its data.
    writeSeed("channels", setUp(2, 2, 8, 2) + record(Dispatcher, 'c', 3, channelReply(3, 5))
                              + record(Dispatcher, 'u', 0, channelReply(2, 1, word(0x0123) + word(0x0045), namePadded("Freezer 1")))
                              + record(Dispatcher, 'r', 3, bytes({1, 1, 4, 7, 5, 0}))
                              + record(Dispatcher, 'v', 42, bytes({0, 42}) + rangeRecord(10))
                              + record(Dispatcher, 'p', 2, bytes({2, 42}) + rangeRecord(20)));
    // In each 'W' record the first parameter matches the first data byte.
    writeSeed("alarms", setUp(2, 3, 4, 1) + record(Dispatcher, 'W', 1, bytes({1}) + word(3600))
                            + record(Dispatcher, 'W', 2, bytes({2}) + word(1) + word(2) + word(3) + word(4))
                            + record(Dispatcher, 'W', 4, bytes({4}) + QByteArray(20, '\x02'))
                            + record(Dispatcher, 'E', 0, {}));
    writeSeed("runs-and-readings", setUp(2, 0, 4, 0) + record(Dispatcher, 'x', 0, QByteArray(28, '\x01') + text("Cold store"))
                                       + record(Dispatcher, 'Y', 0, text("Warehouse 2   "))
                                       + record(Dispatcher, 'H', 0, bytes({1, 2, 3, 4, 5, 6, 7, 8}))
                                       + record(Dispatcher, '$', 'V', text("V") + word(0x1234) + bytes({36, 87})));
    // Kind 1 sends each of these records to ProcessOfflineCommand, which receives only the letter,
    // the data and its count, so the first parameter is left at 0.
    writeSeed("offline", setUp(1, 6, 4, 2) + record(Offline, 'a', 0, text("0110003210\x01" "1"))
                             + record(Offline, 'n', 0, text("00:10:00.5")) + record(Offline, 's', 0, bytes({2, 1}))
                             + record(Offline, 'q', 0, bytes({1, 5}) + rangeRecord()) + record(Offline, 'w', 0, bytes({3, 1, 0, 0, 32}))
                             + record(Offline, 'G', 0, {}) + record(Offline, 'Z', 0, {}));
}
