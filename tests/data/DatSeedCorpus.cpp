// Writes the seed corpus of the DAT loader's fuzz target into tests/fixtures/dat-corpus. Disabled in the
// normal run; after changing the seeds, regenerate them with
//   data_model_tests --gtest_also_run_disabled_tests --gtest_filter='DatSeedCorpus.*'

#include "DatBuilder.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace datbuilder;

namespace {

DatFile twoRuns()
{
    // Readings 100 to 111 come in four sets of three, then 700 to 708 in three sets; the second
    // run starts at 12:10:00.
    RunRecord first = countingRun(4, 3);
    first.text = "seed";
    RunRecord second = countingRun(3, 3, 700);
    second.start = {0, 10, 12, 1, 6, 24};
    return threeChannelFile({first, second});
}

void writeSeed(const QString& name, const QByteArray& bytes)
{
    QFile file(testing_env::fixturePath("dat-corpus/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    file.write(bytes);
}

} // namespace

TEST(DatSeedCorpus, DISABLED_Write)
{
    QDir().mkpath(testing_env::fixturePath("dat-corpus"));

    writeSeed("two-runs.dat", twoRuns().bytes());

    DatFile longRecords = twoRuns();
    // 24-byte records carry the alarm words, and a 34-byte header is just long enough for the
    // special code and all four coefficient words.
    longRecords.recordLength = 24;
    longRecords.channels[1].alarms = {3000, 2900, 0xFFFF, 0xFFFF};
    longRecords.headerLength = 34;
    longRecords.specialCode = 2;
    longRecords.coefficientWords = {250, 1500, 7, 9};
    writeSeed("long-records-coefficients.dat", longRecords.bytes());

    DatFile timed = twoRuns();
    // The third channel becomes a time channel, and the second run moves to the next day.
    timed.channels[2].type = 'F';
    timed.timeExponent = 0xFF;
    timed.runs[1].start = {0, 0, 18, 2, 6, 24};
    timed.runs[1].end = {0, 0, 19, 2, 6, 24};
    writeSeed("time-channel-tenths.dat", timed.bytes());

    DatFile leading = twoRuns();
    // 24 bytes precede the real header, among them a 'J' one byte in.
    leading.leadingBytes = QByteArray("xJ\x02K", 4) + QByteArray(20, '\0');
    writeSeed("leading-bytes.dat", leading.bytes());

    QByteArray truncated = twoRuns().bytes();
    // Chopping 3 bytes leaves the last run a word and a half short.
    truncated.chop(3);
    writeSeed("truncated-run.dat", truncated);

    QByteArray badMark = twoRuns().bytes();
    // The second miniheader follows the first one's 26 fixed bytes, its 4-byte text and its 24
    // reading bytes, at 68 + 54 = 122; byte 123 is its 0xFF mark.
    badMark[firstMiniheaderOffset(twoRuns()) + 26 + 4 + 24 + 1] = '\xFE';
    writeSeed("second-mark-wrong.dat", badMark);

    QByteArray shortHeader = twoRuns().bytes();
    // The header-length byte claims 12 bytes while 20 are written.
    shortHeader[1] = 12;
    writeSeed("short-header.dat", shortHeader);
}
