// The main window's View Graph command and the calendar chooser as the graph window's source of files.

#include "DialogAnswers.h"
#include "FileSizeLimit.h"
#include "GraphFixtures.h"
#include "MainWindowFixture.h"
#include "ModalDriver.h"
#include "TestEnvironment.h"
#include "WindowStacking.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/data/TDATFile1000.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "platform/DayTime.h"
#include "platform/ui/CellGridModel.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <qcustomplot.h>

using namespace graphfixtures;

namespace {

class GraphCommandTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        testing_env::answerDialogsWith(answerPath);
    }
    void TearDown() override
    {
        platform::ui::setDialogAnswererForTesting({});
        MainWindowFixture::TearDown();
    }

    static QList<TFormGraphView*> graphWindows() { return FormMain->findChildren<TFormGraphView*>(); }

    // The Summary of answerPath's first run, from View Graph.
    TFormDATView& showSummary()
    {
        FormMain->ViewGraph1->trigger();
        TFormGraphView& view = *graphWindows().last();
        view.ShowSummary();
        return *view.SummaryWindow;
    }

    // The Summary of a new file's first run, with the run text edited to "Fridge A".
    TFormDATView& summaryWithEditedRunText(const QString& fileName, int readingSets = 5)
    {
        answerPath = testing_env::writeTempFile(fileName, file({channel(0)}, {flatRun(readingSets, 1)}).bytes());
        TFormDATView& summary = showSummary();
        summary.RunCells->setData(summary.RunCells->index(1, RunTextColumn), "Fridge A");
        return summary;
    }

    // True when the main window closed, by the user's Exit (no confirmation asked) or by the system.
    static bool endProgram(bool bySystem)
    {
        Core->Confirmations = false;
        TFormUsers users; // the closing main window records a log-out when someone is logged in
        FormUsers = &users;
        const auto forgetUsers = qScopeGuard([] { FormUsers = nullptr; });
        bool ended = false;
        const QMetaObject::Connection closed =
            QObject::connect(FormMain, &TFormMain::Closed, [&ended] { ended = true; });
        bySystem ? FormMain->CloseOnSystemRequest() : void(FormMain->close());
        QObject::disconnect(closed);
        return ended;
    }

    static QString runText(const QString& path)
    {
        TDATFile1000 dat;
        return dat.Open(path, false) ? dat.Runs[0].RunText : QStringLiteral("<unreadable>");
    }

    static constexpr int RunTextColumn = 3;

    QString answerPath;
};

TEST_F(GraphCommandTest, EveryViewGraphCommandMakesANewWindowOwnedByTheMainWindow)
{
    TFormGraphView* const startUpWindow = FormGraphView;
    FormMain->ViewGraph1->trigger(); // the open dialog cancelled
    ASSERT_EQ(graphWindows().size(), 1);
    EXPECT_FALSE(graphWindows()[0]->isVisible());

    answerPath = testing_env::writeTempFile("command.dat", file({channel(0)}, {flatRun(5, 1)}).bytes());
    FormMain->SpButtonFileView->click();
    ASSERT_EQ(graphWindows().size(), 2);
    EXPECT_TRUE(graphWindows()[1]->isVisible());
    EXPECT_EQ(FormGraphView, startUpWindow);
    graphWindows()[1]->close();
}

// A Summary's edited run texts reach the file when the program ends, by the user's Exit and by the system
// alike: the Summary closes as it does by itself.
TEST_F(GraphCommandTest, EditedRunTextsReachTheFileWhenTheProgramEnds)
{
    for (const bool bySystem : {false, true}) {
        SCOPED_TRACE(bySystem ? "system close" : "user's exit");
        summaryWithEditedRunText("texts.dat");
        EXPECT_TRUE(endProgram(bySystem));
        EXPECT_EQ(runText(answerPath), "Fridge A");
        tearDownProgram();
        makeProgram();
    }
}

// Texts that cannot be written ask at the user's Exit as they do at the Summary's own close, and keeping the
// Summary open calls the exit off. At a system close nothing asks: the failure goes to standard error.
TEST_F(GraphCommandTest, RunTextsThatCannotBeWrittenAtTheProgramsEnd)
{
    const TFormDATView& summary = summaryWithEditedRunText("full.dat");
    const qint64 size = QFileInfo(answerPath).size();
    {
        const FileSizeLimit disk{rlim_t(size - 1)};
        answer = MsgBoxStyle::IDYES;
        EXPECT_FALSE(endProgram(false)) << "the user kept the Summary open";
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("The run texts could not be written to \"" + answerPath + "\". "));
        EXPECT_TRUE(summary.isVisible());

        messages.clear();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(endProgram(true));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(messages.isEmpty()) << "nothing waits at a system close";
        EXPECT_NE(told.find("The run texts could not be written to \"" + answerPath.toStdString() + "\""),
                  std::string::npos)
            << told;
    }
    EXPECT_NE(runText(answerPath), "Fridge A");
}

// The system's request to end comes while the user's Exit asks about texts that cannot be written, and the box
// goes without an answer. Nobody will try again, so the texts are tried once more: they reach the file when
// space was freed meanwhile, and otherwise the failure goes to standard error with the file and the reason.
TEST_F(GraphCommandTest, ASystemCloseDuringTheQuestionTriesTheRunTextsOnceMore)
{
    for (const bool spaceFreed : {true, false}) {
        SCOPED_TRACE(spaceFreed ? "space freed meanwhile" : "the disk still full");
        // Large enough that the size limit, which holds for every file the process writes, leaves room for the
        // captured standard error.
        summaryWithEditedRunText("asked.dat", 1000);
        std::optional<FileSizeLimit> disk;
        disk.emplace(rlim_t(QFileInfo(answerPath).size() - 1));
        TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int) {
            messages << text;
            FormMain->CloseOnSystemRequest();
            if (spaceFreed)
                disk.reset();
            return MsgBoxStyle::IDCANCEL; // the box closed by the request, without a button
        });
        testing::internal::CaptureStderr();
        const bool ended = endProgram(false);
        const std::string told = testing::internal::GetCapturedStderr();
        disk.reset();
        EXPECT_TRUE(ended);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(runText(answerPath) == "Fridge A", spaceFreed);
        const std::string failure
            = "The run texts could not be written to \"" + answerPath.toStdString() + "\". File too large";
        EXPECT_EQ(told.find(failure) != std::string::npos, !spaceFreed) << told;
        messages.clear();
        tearDownProgram();
        makeProgram();
    }
}

// File > Exit, or the system's end, while a graph window loads its file: the load stops where it is, the window
// closes and the program ends, with nothing asked. (User input reaches the program between the opening's steps;
// the system's request reaches it during the plot too, which is under way once its progress has left 0: a new
// progress bar stands at -1.)
TEST_F(GraphCommandTest, TheProgramsEndWhileAGraphLoadsStopsTheLoad)
{
    struct Case {
        const char* name;
        bool bySystem;
        bool duringThePlot;
    };
    const Case cases[] = {{"user's exit as the window shows", false, false}, {"system close", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerPath = testing_env::writeTempFile("loading.dat", file({channel(0)}, {flatRun(200'000, 1)}).bytes());
        bool ended = false;
        int highestProgress = 0;
        bool watching = false;
        QTimer during;
        QObject::connect(&during, &QTimer::timeout, [&] {
            TFormGraphView* graph = graphWindows().value(0);
            if (!graph || !graph->busy() || !graph->isVisible())
                return;
            if (!std::exchange(watching, true))
                QObject::connect(graph->ProgressBar, &QProgressBar::valueChanged, graph,
                                 [&highestProgress](int value) { highestProgress = std::max(highestProgress, value); });
            if (c.duringThePlot && graph->ProgressBar->value() <= 0)
                return;
            during.stop();
            ended = endProgram(c.bySystem);
        });
        during.start(0);
        FormMain->ViewGraph1->trigger();
        ASSERT_EQ(graphWindows().size(), 1);
        const TFormGraphView& graph = *graphWindows()[0];
        EXPECT_TRUE(ended);
        EXPECT_FALSE(graph.isVisible());
        EXPECT_FALSE(graph.DatFile) << "the close was finished";
        if (c.duringThePlot) {
            EXPECT_GT(highestProgress, 0) << "the end came before the plot";
        }
        EXPECT_LT(highestProgress, 100) << "the plot was not finished first";
        EXPECT_TRUE(messages.isEmpty());
        tearDownProgram();
        makeProgram();
    }
}

// The graph window closed while its file dialog is open opens nothing once the file is chosen there.
TEST_F(GraphCommandTest, AGraphClosedDuringItsFileDialogDoesNotOpen)
{
    const QString path = testing_env::writeTempFile("closed.dat", file({channel(0)}, {flatRun(20, 1)}).bytes());
    platform::ui::setDialogAnswererForTesting({}); // the real dialog
    bool closedWithTheDialogOpen = false;
    testing_env::driveNextModal<QFileDialog>([&](QFileDialog& dialog) {
        graphWindows().value(0)->close();
        closedWithTheDialogOpen = dialog.isVisible();
        dialog.selectFile(path);
        static_cast<QDialog&>(dialog).accept(); // as Open does
    });
    FormMain->ViewGraph1->trigger();
    ASSERT_EQ(graphWindows().size(), 1);
    const TFormGraphView& graph = *graphWindows()[0];
    EXPECT_TRUE(closedWithTheDialogOpen) << "the close ended the file dialog";
    EXPECT_FALSE(graph.isVisible()) << "the closed graph opened";
}

TEST_F(GraphCommandTest, TheCalendarsPeriodIsShownAndUndoZoomShowsTheWholeRun)
{
    const QString folder = testing_env::tempDir() + "/graph-data";
    QDir().mkpath(folder);
    writeSetting("DataFilePath", folder);
    datbuilder::RunRecord twoDays = flatRun(2881, 1); // 10:00 on 1 June 2024 to 10:00 on 3 June
    twoDays.start = {0, 0, 10, 1, 6, 24};
    twoDays.end = {0, 0, 10, 3, 6, 24};
    QFile out(folder + "/twodays.dat");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file({channel(0)}, {twoDays}).bytes());
    out.close();

    const platform::DayTime firstDay = platform::encodeDate(2024, 6, 1);
    FormCalendar = new TFormCalendar; // the main window tests make no chooser
    const auto dropCalendar = qScopeGuard([] {
        delete FormCalendar;
        FormCalendar = nullptr;
    });
    FormMain->UseCalendar = true;
    // Once the chooser has scanned the folder, the user selects 1 June and uses the file listed for it.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!FormCalendar->isVisible() || !FormCalendar->Scanned)
            return;
        user.stop();
        FormCalendar->ListBoxDATs->addItem("twodays.dat");
        FormCalendar->ShowFileInfo("twodays.dat");
        FormCalendar->SelStart = firstDay;
        FormCalendar->SelEnd = firstDay + 1;
        FormCalendar->ButtonUseClick();
    });
    user.start(10);
    FormMain->ViewGraph1->trigger();
    ASSERT_EQ(graphWindows().size(), 1);
    TFormGraphView& view = *graphWindows()[0];
    ASSERT_TRUE(view.isVisible()) << messages.join('\n').toStdString();
    const double start = view.DatFile->Runs[0].Start;
    EXPECT_NEAR(view.Chart1->xAxis->range().lower, start, 1e-9);
    EXPECT_NEAR(view.Chart1->xAxis->range().upper, firstDay + 1, 1e-9);

    view.Chart1UndoZoom();
    EXPECT_NEAR(view.Chart1->xAxis->range().upper, view.DatFile->Runs[0].End, 1e-9);
    EXPECT_GT(view.Chart1->xAxis->range().upper, firstDay + 2);
    view.close();
}

// On a desktop with a window manager: the graph window opened from the main window, and its cursor table, with
// the real file dialog. Offscreen there is no window manager and these are skipped.
class GraphCommandOnDesktopTest : public GraphCommandTest {
protected:
    void SetUp() override
    {
        if (!testing_env::onDesktop())
            GTEST_SKIP() << "needs an X server with a window manager";
        GraphCommandTest::SetUp();
        platform::ui::setDialogAnswererForTesting({}); // the real dialog
        FormMain->show();
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QString::number(FormMain->windowHandle()->winId())});
    }

    // View Graph with the file chosen in the open dialog and Enter pressed there, as a user would.
    TFormGraphView* viewGraphChosenWithEnter()
    {
        const QString path = testing_env::writeTempFile("desktop.dat", file({channel(0), channel(1)}, {flatRun(20, 2)}).bytes());
        testing_env::driveNextModal<QFileDialog>([&](QFileDialog& dialog) {
            dialogProblems = testing_env::waitUntilInFront(dialog);
            dialogId = dialog.windowHandle()->winId();
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                          QStringLiteral("10"), path});
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
            if (!testing_env::spinUntil([&] { return !dialog.isVisible(); }, 5000))
                dialog.reject();
        });
        FormMain->ViewGraph1->trigger();
        EXPECT_TRUE(dialogProblems.isEmpty()) << dialogProblems.join(u'\n').toStdString();
        const QList<TFormGraphView*> windows = graphWindows();
        return windows.isEmpty() || !windows.last()->isVisible() ? nullptr : windows.last();
    }

    // View Graph as above, then the graph's cursor table shown; null when either did not open or reach the screen.
    TFormShowReadings* viewGraphWithItsCursorTable(TFormGraphView*& graph)
    {
        graph = viewGraphChosenWithEnter();
        if (!graph)
            return nullptr;
        graph->SpeedButtonCursor->click();
        TFormShowReadings* table = graph->ReadingsWindow;
        return table && testing_env::spinUntil([&] { return table->windowHandle()->isExposed(); }) ? table : nullptr;
    }

    QStringList dialogProblems;
    WId dialogId = 0;
};

TEST_F(GraphCommandOnDesktopTest, TheGraphOpensInFrontWithTheKeyboardAfterItsFileDialog)
{
    ASSERT_TRUE(testing_env::waitUntilActive(*FormMain).isEmpty());
    TFormGraphView* graph = viewGraphChosenWithEnter();
    ASSERT_NE(graph, nullptr) << "Enter in the file dialog opened no graph";
    const QStringList problems = testing_env::waitUntilInFront(*graph);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    const QString settled = testing_env::waitUntilActiveAfterClosing(*graph, dialogId);
    EXPECT_TRUE(settled.isEmpty()) << settled.toStdString();
    graph->close();
}

// The stay-on-top cursor table belongs to its graph: minimised alone, the graph takes the table along while the
// main window still shows, and brings it back when the user restores it from the task bar.
TEST_F(GraphCommandOnDesktopTest, TheCursorTableGoesAndComesBackWithItsGraphAlone)
{
    TFormGraphView* graph = nullptr;
    TFormShowReadings* shownTable = viewGraphWithItsCursorTable(graph);
    ASSERT_NE(shownTable, nullptr);
    TFormShowReadings& table = *shownTable;
    graph->showMinimized();
    ASSERT_TRUE(testing_env::spinUntil([&] { return !graph->windowHandle()->isExposed(); }));
    EXPECT_TRUE(testing_env::spinUntil([&] { return !table.windowHandle()->isExposed(); }))
        << "the table stays on the screen with its graph minimised";
    EXPECT_TRUE(FormMain->windowHandle()->isExposed());

    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowactivate"), QString::number(graph->windowHandle()->winId())});
    EXPECT_TRUE(testing_env::spinUntil([&] { return !table.isMinimized() && table.windowHandle()->isExposed(); }))
        << "the table did not come back with its graph";
    graph->close();
}

// The stay-on-top cursor table belongs to its graph: with the graph left minimised it stays minimised when the
// main window comes back, and the boxes that open then do not stay above other programs.
TEST_F(GraphCommandOnDesktopTest, TheCursorTableComesBackWithItsGraphNotWithTheMainWindow)
{
    TFormGraphView* graph = nullptr;
    TFormShowReadings* shownTable = viewGraphWithItsCursorTable(graph);
    ASSERT_NE(shownTable, nullptr);
    TFormShowReadings& table = *shownTable;
    graph->showMinimized();
    FormMain->showMinimized();
    ASSERT_TRUE(testing_env::spinUntil([&] { return table.isMinimized(); })) << "the table stays with the program minimised";

    FormMain->showNormal();
    ASSERT_TRUE(testing_env::spinUntil([] { return FormMain->windowHandle()->isExposed(); }));
    EXPECT_TRUE(table.isMinimized()) << "the table came back without its graph";
    bool boxKeptAbove = true;
    testing_env::driveNextModal<QMessageBox>([&](QMessageBox& box) {
        testing_env::waitUntilActive(box);
        boxKeptAbove = testing_env::keptAbove(box);
        box.reject();
    });
    QMessageBox::information(FormMain, QStringLiteral("Graph Viewer"), QStringLiteral("A box while the table is minimised"));
    EXPECT_FALSE(boxKeptAbove) << "the box stays above other programs for a minimised table";

    graph->showNormal();
    EXPECT_TRUE(testing_env::spinUntil([&] { return !table.isMinimized() && table.windowHandle()->isExposed(); }))
        << "the table did not come back with its graph";
    graph->close();
}

// The graph window opens where it was left, however often it is opened: its place is set before its file dialog
// gives it a native window, so the place kept as the frame's is taken as the frame's.
TEST_F(GraphCommandOnDesktopTest, TheGraphOpensAgainWhereItWasLeft)
{
    TFormGraphView* graph = viewGraphChosenWithEnter();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(testing_env::spinUntil([&] { return graph->windowHandle()->isExposed(); }));
    const QPoint left(200, 150);
    graph->move(left);
    ASSERT_TRUE(testing_env::spinUntil([&] { return graph->windowHandle()->framePosition() == left; }));
    graph->close();

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        graph = viewGraphChosenWithEnter();
        ASSERT_NE(graph, nullptr);
        ASSERT_TRUE(testing_env::spinUntil([&] { return graph->windowHandle()->isExposed(); }));
        EXPECT_TRUE(testing_env::spinUntil([&] { return graph->windowHandle()->framePosition() == left; }))
            << "the frame stands at " << graph->windowHandle()->framePosition().x() << ","
            << graph->windowHandle()->framePosition().y();
        graph->close();
    }
}

} // namespace
