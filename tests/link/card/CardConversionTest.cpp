// A memory card's file, as the simulated logger writes it, converts into the DAT file that its memory holds:
// plain and extended headers, a wrapped data section, leading filler bytes; and the card files that are not
// what they claim to be.

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/link/CardFileConverter.h"
#include "FileSizeLimit.h"
#include "SimCard.h"
#include "SimPayloads.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

struct Outcome {
    CardFileConverter::Result result;
    std::vector<std::pair<int, QString>> messages;
};

Outcome convert(const QString& card, const QString& dat)
{
    Outcome outcome{};
    CardFileConverter converter;
    converter.onMessage = [&](int id, const QString& detail) { outcome.messages.emplace_back(id, detail); };
    outcome.result = converter.convert(card, dat);
    return outcome;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The DAT file the logger's memory holds: the identification's first 20 bytes saying so, the channel records
// and the runs.
QByteArray expectedDat(const SimLogger& logger, bool wrapped = false)
{
    QByteArray header = SimPayloads::identification(logger).left(20);
    header[1] = 20;
    header[17] = wrapped ? 1 : 0;
    return header + SimCard::datChannelRecords(logger) + SimCard::runs(logger);
}

SimLogger threeRunLogger()
{
    SimLogger logger;
    for (int run = 2; run <= 3; ++run) {
        SimRun extra = logger.runs.front();
        extra.text = "Run " + QByteArray::number(run);
        extra.readings = extra.readings.left(extra.readings.size() - 16 * run);
        logger.runs.push_back(extra);
    }
    return logger;
}

class CardConversion : public ::testing::Test {
protected:
    QString folder = testing_env::tempDir() + "/card-" +
                     QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QString dat = folder + "/converted.dat";

    void SetUp() override
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    QString writeCard(const QByteArray& bytes)
    {
        const QString path = folder + "/Marlot.tad";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(CardConversion, ACardWrittenByTheLoggerBecomesItsDatFile)
{
    const QString program = QStringLiteral(LOGGER_SIM_PROGRAM);
    ASSERT_EQ(QProcess::execute(program, {"--write-card", folder, "--card-size", "100000"}), 0);
    const Outcome outcome = convert(folder + "/Marlot.tad", dat);
    ASSERT_EQ(outcome.result, CardFileConverter::Result::Converted);
    EXPECT_EQ(outcome.messages.back().first, 296);
    EXPECT_EQ(readFile(dat), expectedDat(SimLogger()));
    TDATFile1000 model;
    EXPECT_TRUE(model.Open(dat, false));
}

// A card folder with room for only part of the file, whether the file goes out in one write or is held back
// until the end: the simulator says why, ends with an error and leaves the earlier card file as it was.
TEST_F(CardConversion, ACardTooSmallForTheFileKeepsTheEarlierOne)
{
    const QByteArray earlier = SimCard::cardFile(SimLogger(), {});
    writeCard(earlier);
    const struct {
        QStringList options;
        rlim_t room;
    } cases[] = {{{"--runs", "3"}, 0}, {{"--runs", "3", "--card-size", "100000"}, 1000}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.options.join(' ').toStdString());
        QProcess simulator;
        simulator.setChildProcessModifier([room = test.room] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        simulator.start(QStringLiteral(LOGGER_SIM_PROGRAM), QStringList{"--write-card", folder} + test.options);
        ASSERT_TRUE(simulator.waitForFinished(30000));
        EXPECT_EQ(simulator.exitCode(), 1);
        EXPECT_EQ(simulator.readAllStandardError(),
                  "logger-sim: cannot write " + folder.toLocal8Bit() + "/Marlot.tad: File too large\n");
        EXPECT_EQ(readFile(folder + "/Marlot.tad"), earlier);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Marlot.tad"});
    }
}

TEST_F(CardConversion, HeaderForms)
{
    const SimLogger logger = threeRunLogger();
    struct Case {
        const char* name;
        SimCardOptions options;
        QByteArray trailing; // bytes after the image's end: before the header in reverse order
        bool wrapped;
    } cases[] = {
        {"plain header", {20, -1, 0}, {}, false},
        {"extended header", {26, -1, 5000}, {}, false},
        {"leading filler bytes", {26, -1, 0}, QByteArray(3, 26), false},
        {"wrapped", {26, 1000, 0}, {}, true},
        {"wrapped after fillers", {26, 700, 0}, QByteArray(2, 26), true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const Outcome outcome = convert(writeCard(SimCard::cardFile(logger, test.options) + test.trailing), dat);
        ASSERT_EQ(outcome.result, CardFileConverter::Result::Converted);
        EXPECT_EQ(readFile(dat), expectedDat(logger, test.wrapped));
        TDATFile1000 model;
        EXPECT_TRUE(model.Open(dat, false));
    }
}

TEST_F(CardConversion, CardsThatHoldNoDataOrAnotherKindOfFile)
{
    struct Case {
        QByteArray card; // in file order: the last byte is reverse index 0
        int text;
        QString detail;
    } cases[] = {
        {QByteArray(100, '\0'), 305, {}},
        {QByteArray(99, '\0') + "\x1e" "J", 306, "30"},
        {QByteArray(99, '\0') + "X", 307, {}},
        {{}, 294, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        const Outcome outcome = convert(writeCard(test.card), dat);
        EXPECT_EQ(outcome.result, CardFileConverter::Result::Failed);
        ASSERT_FALSE(outcome.messages.empty());
        EXPECT_EQ(outcome.messages.back(), std::make_pair(test.text, test.detail));
        QFile::remove(dat);
    }
}

TEST_F(CardConversion, AHeaderPointingPastTheCardEndsWithTheReadText)
{
    QByteArray card = SimCard::cardFile(SimLogger(), {26, 1000, 0});
    card.remove(0, 200); // the runs are cut short
    const Outcome outcome = convert(writeCard(card), dat);
    EXPECT_EQ(outcome.result, CardFileConverter::Result::Failed);
    EXPECT_EQ(outcome.messages.back().first, 294);
}

TEST_F(CardConversion, AFailedConversionNeverReplacesAnExistingFile)
{
    {
        QFile existing(dat);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier data");
    }
    EXPECT_EQ(convert(writeCard(QByteArray(10, '\0')), dat).result, CardFileConverter::Result::Failed);
    EXPECT_EQ(readFile(dat), "earlier data");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2); // the card and the old file, nothing left over
}

// A disk that takes all but the last bytes of the DAT file, or stops at the end of an output buffer: the
// conversion fails saying why, and an earlier file of the name stays as it was, or none is left.
TEST_F(CardConversion, ADiskThatRefusesAByteFailsWithTheReason)
{
    SimLogger logger;
    logger.runs.front().readings = QByteArray(40000, '\x07');
    const QString card = writeCard(SimCard::cardFile(logger, {}));
    const qint64 size = expectedDat(logger).size();
    ASSERT_GT(size, CardFileConverter::OutputBufferSize);
    for (const bool earlierFile : {true, false}) {
        for (const qint64 limit : {size - 1, size - 93, qint64(CardFileConverter::OutputBufferSize)}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " of " << size << (earlierFile ? ", earlier file" : ""));
            QFile::remove(dat);
            if (earlierFile) {
                QFile existing(dat);
                ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
                existing.write("earlier data");
            }
            Outcome outcome;
            {
                const FileSizeLimit disk{rlim_t(limit)};
                outcome = convert(card, dat);
            }
            EXPECT_EQ(outcome.result, CardFileConverter::Result::Failed);
            ASSERT_FALSE(outcome.messages.empty());
            EXPECT_EQ(outcome.messages.back(), std::make_pair(295, QString(": File too large")));
            EXPECT_EQ(readFile(dat), earlierFile ? QByteArray("earlier data") : QByteArray());
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), earlierFile ? 2 : 1);
        }
    }
}

TEST_F(CardConversion, ARunsSectionOfExactlyOneOutputBufferConverts)
{
    SimLogger logger;
    logger.runs.front().text.clear();
    const int miniheader = int(SimPayloads::miniheader(logger.runs.front()).size());
    logger.runs.front().readings = QByteArray(int(CardFileConverter::OutputBufferSize) - miniheader, '\x05');
    const Outcome outcome = convert(writeCard(SimCard::cardFile(logger, {})), dat);
    ASSERT_EQ(outcome.result, CardFileConverter::Result::Converted);
    std::vector<int> texts;
    for (const auto& message : outcome.messages)
        texts.push_back(message.first);
    EXPECT_EQ(texts, (std::vector<int>{311, 309, 310, 296}));
    EXPECT_EQ(readFile(dat), expectedDat(logger));
}

} // namespace
