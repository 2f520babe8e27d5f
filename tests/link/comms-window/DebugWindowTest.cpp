// The Comms Debug window and "Comms Log.txt" during a direct contact with the simulated logger.

#include "CommsWindowFixture.h"
#include "PtyRunner.h"
#include "kestrum/link/CommsLog.h"
#include "platform/ui/IntervalTimer.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

using testing_env::spinUntil;
using Colour = CommsHost::DebugColour;

// SetUp stores the simulated logger's device as COM1's device, and writes short time-outs, before
// the windows are made and read them.
class DebugWindowTest : public CommsWindowFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, because it deletes the settings key and would erase the
        // values written below.
        CommsWindowFixture::SetUp();
        // The logger must be running before its device path can be stored.
        ASSERT_TRUE(logger.start()) << logger.errorString().toStdString();
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(LinkSettings::Key, true));
        registry.writeString(QStringLiteral("ComPortDevice1"), logger.devicePath());
        writeTestTimeouts(registry);
        registry.closeKey();
        makeWindows();
    }

    void TearDown() override
    {
        // The reverse of SetUp: windows first, then the logger, then the base teardown.
        deleteWindows();
        logger.stop();
        CommsWindowFixture::TearDown();
    }

    // A contact as the program starts one: the log made anew, the port opened, one status request.
    void contact()
    {
        QString failure;
        // Start begins the log anew. On failure, the reason goes into failure.
        ASSERT_TRUE(CommsLog::Start(platform::now(), &failure));
        ASSERT_TRUE(FormComms->OpenPort());
        FormComms->BufferCommand(3, 'A', nullptr);
        // spinUntil keeps events running until the link's thread has finished.
        ASSERT_TRUE(spinUntil([this] { return !FormComms->Link.ThreadRunning(); }));
        EXPECT_EQ(FormComms->Link.Status(), CommsResult::Success);
    }

    static QStringList logLines()
    {
        QFile file(CommsLog::Path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray text = file.readAll();
        // Every line, the last included, ends with CRLF.
        EXPECT_TRUE(text.endsWith("\r\n"));
        return QString::fromLatin1(text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The view's lines with their colours.
    static QList<std::pair<QString, QColor>> viewLines()
    {
        QList<std::pair<QString, QColor>> lines;
        for (QTextBlock block = FormDebug->RichDebug->document()->begin(); block.isValid(); block = block.next()) {
            const auto formats = block.textFormats();
            // A line takes the colour of its first format range. A line with no formats gets an
            // invalid colour.
            lines += {block.text(), formats.isEmpty() ? QColor() : formats.first().format.foreground().color()};
        }
        return lines;
    }

    static QColor colourOfLine(const QList<std::pair<QString, QColor>>& lines, const QString& start)
    {
        for (const auto& [text, colour] : lines) {
            if (text.startsWith(start))
                return colour;
        }
        // ADD_FAILURE lets the test continue. The invalid colour it returns then fails the
        // caller's comparison too.
        ADD_FAILURE() << "no line starting with " << start.toStdString();
        return {};
    }

    PtyRunner logger;
};

TEST_F(DebugWindowTest, WhileShownAContactIsTracedInItsColoursAndLogged)
{
    FormDebug->show();
    contact();

    const QStringList log = logLines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith("Starting Contact at "));
    const QStringList expected = {
        "Buffering command: A\tCommands start at: 0\tPut next command at: 2",
        "Spawning new communications thread...",
        "Thread running.",
        "Sent:\tWake string\t(990 nulls)",
        "Rcvd:\t** 0x03 @\t(4 cmd bytes)",
        "Sent:\t** 0x03 A 0x42 0x98 \t(4 cmd bytes, 0 data bytes)",
        "Thread deleted.",
    };
    for (const QString& line : expected)
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    // The success line carries more text after this prefix, so only its start is matched.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& line) { return line.startsWith("A command successful."); }));

    // Every line of the view is in the log, after the first line.
    const auto view = viewLines();
    // The view holds every log line except the starting one, so view line i is log line i + 1.
    ASSERT_EQ(view.size(), log.size() - 1);
    for (int i = 0; i < view.size(); ++i)
        EXPECT_EQ(view[i].first, log[i + 1]);
    EXPECT_EQ(colourOfLine(view, "Sent:\tWake"), QColor(Qt::cyan));
    EXPECT_EQ(colourOfLine(view, "Rcvd:"), QColor(Qt::yellow));
    EXPECT_EQ(colourOfLine(view, "Thread running."), QColor(Qt::red));
    EXPECT_EQ(colourOfLine(view, "A command successful."), QColor(Qt::green));
}

TEST_F(DebugWindowTest, WhileHiddenTheLogHoldsOnlyTheStartingLine)
{
    contact();
    const QStringList log = logLines();
    // With the window hidden, no trace line is written. Only the starting line is logged.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith("Starting Contact at "));
}

TEST_F(DebugWindowTest, TheViewKeepsTheNewestLinesUpToItsCap)
{
    FormDebug->show();
    QString failure;
    ASSERT_TRUE(CommsLog::Start(platform::now(), &failure));
    for (int i = 0; i < 6000; ++i)
        FormDebug->AddUnloggedLine(QString::number(i), Colour::Lime);
    EXPECT_EQ(FormDebug->RichDebug->document()->blockCount(), 6000) << "trimmed by the timer, not at each line";
    // One timer tick trims the view to the newest LineCap lines. The first kept line is "1000", so
    // 6000 − 1000 = 5000 lines remain.
    FormDebug->Timer1Timer();
    EXPECT_EQ(FormDebug->RichDebug->document()->blockCount(), TFormDebug::LineCap);
    EXPECT_EQ(FormDebug->RichDebug->document()->firstBlock().text(), "1000");
    EXPECT_EQ(FormDebug->RichDebug->document()->lastBlock().text(), "5999");
    // Trimming does not stop the timer.
    EXPECT_TRUE(FormDebug->Timer1->isRunning());
}

TEST_F(DebugWindowTest, ClearingTheViewKeepsTheLog)
{
    FormDebug->show();
    QString failure;
    ASSERT_TRUE(CommsLog::Start(platform::now(), &failure));
    // AddLine writes to both the view and the log. Clearing empties only the view.
    FormDebug->AddLine(QStringLiteral("kept"), Colour::Aqua);
    FormDebug->ClearDebug1Click();
    EXPECT_TRUE(FormDebug->RichDebug->document()->isEmpty());
    EXPECT_EQ(logLines().last(), "kept");
}

TEST_F(DebugWindowTest, AnOpenWindowReopensAtItsPlaceAndAClosedOneStaysClosed)
{
    FormDebug->show();
    FormDebug->move(40, 30);
    FormDebug->resize(500, 200);
    // Deleting the windows while the debug window is open saves its position and size for the next
    // windows.
    deleteWindows(); // the program ends with the window open
    makeWindows();
    EXPECT_TRUE(FormDebug->isVisible());
    EXPECT_EQ(FormDebug->pos(), QPoint(40, 30));
    EXPECT_EQ(FormDebug->size(), QSize(500, 200));

    FormDebug->close();
    // Closing the window stops its timer, and the closed state is remembered.
    EXPECT_FALSE(FormDebug->Timer1->isRunning());
    deleteWindows();
    makeWindows();
    EXPECT_FALSE(FormDebug->isVisible());
}

// A log that cannot be written loses its lines, not the contact.
TEST_F(DebugWindowTest, ALogThatCannotBeWrittenDoesNotStopTheLink)
{
    FormDebug->show();
    QFile::remove(CommsLog::Path());
    // A folder at the log's path makes Start fail.
    QDir().mkpath(CommsLog::Path()); // a folder where the file should be
    QString failure;
    ASSERT_FALSE(CommsLog::Start(platform::now(), &failure));
    ASSERT_TRUE(FormComms->OpenPort());
    FormComms->BufferCommand(3, 'A', nullptr);
    ASSERT_TRUE(spinUntil([this] { return !FormComms->Link.ThreadRunning(); }));
    EXPECT_EQ(FormComms->Link.Status(), CommsResult::Success);
    // The view still receives the trace, more than five lines of it.
    EXPECT_GT(FormDebug->RichDebug->document()->blockCount(), 5);
    // The folder is removed so later tests can create the log file again.
    QDir(CommsLog::Path()).removeRecursively();
}

} // namespace
