// Download file names from the template, with their counter searched in the data folder, and the estimate
// of the time a transfer still needs.

#include "kestrum/link/DownloadFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray pattern(std::initializer_list<int> codes)
{
    // The template keeps its fixed length of TemplateLength bytes; codes fill it from the front
    // and the rest stays zero.
    QByteArray bytes(DownloadFileName::TemplateLength, '\0');
    int i = 0;
    for (int code : codes)
        bytes[i++] = char(code);
    return bytes;
}

TEST(DownloadFileNameTest, NamesFromTheTemplate)
{
    const platform::DayTimeParts march5{2004, 3, 5, 7, 8, 9, 0};
    struct Case {
        const char* name;
        QByteArray pattern;
        QString loggerName;
        const char* serial;
        QStringList present;
        QString expected;
        bool free;
    };
    QStringList nine;
    for (int n = 1; n <= 9; ++n)
        nine << QStringLiteral("#%1.dat").arg(n);
    // The codes' meanings show only through the expected names. For example {17, 4, 12, 13, 14}
    // with 5 March 2004 gives "K10203-0456-05032004.dat", and when the names for one to two files
    // are taken the counter moves on to 003.
    const Case cases[] = {
        {"default, empty folder", DownloadFileName::defaultTemplate(), "", "K10203-0456", {}, "auto-001.dat", true},
        {"default, two taken", DownloadFileName::defaultTemplate(), "", "K10203-0456", {"auto-001.dat", "auto-002.dat"},
         "auto-003.dat", true},
        {"serial and date", pattern({17, 4, 12, 13, 14}), "", "K10203-0456", {}, "K10203-0456-05032004.dat", true},
        {"time and words", pattern({2, 11, 10, 9, 3, 5, 6, 7, 8, 23}), "", "K1", {}, "on070809at_#().dat", true},
        {"name, or the serial's digits", pattern({15, 5, 16}), "", "K10203-0456", {}, "0456_0456.dat", true},
        {"a name made safe", pattern({15}), "Tank 1/2", "K10203-0456", {}, "Tank 1_2.dat", true},
        {"two counters: the last one counts", pattern({1, 18, 4, 19}), "", "K1", {}, "auto0-01.dat", true},
        {"one digit, all taken", pattern({6, 18}), "", "K1", nine, "#9.dat", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case gets a fresh folder, so the files made for one case cannot move the counter
        // of another.
        QTemporaryDir folder;
        for (const QString& name : test.present) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const DownloadFileName::Result result = DownloadFileName::build(test.pattern, march5, test.loggerName, test.serial, folder.path());
        EXPECT_EQ(result.fileName, test.expected);
        EXPECT_EQ(result.free, test.free);
    }
}

TEST(DownloadFileNameTest, RemainingTime)
{
    // Times are fractions of a day, so one second is 1 / 86400. Both cases fit 250 bytes per
    // block: one block is a tenth of 2500, and six blocks make 1500 of 3000.
    const double second = 1.0 / 86400;
    // 2 s for the first block of 2500 bytes: 20 s in all, (20 - 2) x 0.5 left.
    EXPECT_NEAR(DownloadFileName::remainingTime(0.5, 0.5 + 2 * second, 2500, 1), 9 * second, 1e-12);
    // Started at 23:59:50, estimated at 00:00:10: 20 s elapsed; 1500 of 3000 bytes make 40 s in all.
    EXPECT_NEAR(DownloadFileName::remainingTime(1 - 10 * second, 10 * second, 3000, 6), 10 * second, 1e-12);
}

} // namespace
