// The main window's View Graph command and the calendar chooser as the graph window's source of files.

#include "DialogAnswers.h"
#include "GraphFixtures.h"
#include "MainWindowFixture.h"
#include "TestEnvironment.h"

#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "platform/DayTime.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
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

} // namespace
