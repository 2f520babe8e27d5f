// Every window of the scheduler, shown offscreen over a few everyday events, at its default size and at the
// smallest size it allows, shows each of its texts whole and keeps its controls apart.

#include "TollinFormsFixture.h"
#include "MinimumSize.h"
#include "TextFitWalker.h"
#include "tollin/forms/TAboutBox.h"
#include "tollin/forms/TFormEdit.h"
#include "tollin/forms/TFormReminder.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

using namespace tollin_testing;

namespace {

class WindowTextTest;

struct WindowCase {
    const char* name;
    std::function<QWidget*(WindowTextTest&)> open; // the window, opened as its command opens it
};

// A reminder on weekdays, a monthly run of the main program and a yearly reminder.
const QByteArray EverydayEvents = "[Event0]\r\nEnabled=1\r\nName=Morning download\r\nType=Kestrum\r\nFrequency=Daily"
                                  "\r\nHour=8\r\nMinute=30\r\nMonday=1\r\nTuesday=1\r\nWednesday=1\r\nThursday=1"
                                  "\r\nFriday=1\r\n"
                                  "[Event1]\r\nEnabled=1\r\nName=Monthly report\r\nType=Kestrum\r\nFrequency=Monthly"
                                  "\r\nHour=17\r\nMinute=45\r\nDayOfMonth=23\r\n"
                                  "[Event2]\r\nEnabled=0\r\nName=Calibration due\r\nType=Reminder\r\nFrequency=Annually"
                                  "\r\nHour=9\r\nDayOfMonth=22\r\nMonth=9\r\n";

class WindowTextTest : public TollinFormsTest, public ::testing::WithParamInterface<WindowCase> {
public:
    tollin::TFormMain& mainWindow()
    {
        if (!main) {
            writeSettings(EverydayEvents);
            makeMainWindow();
            main->Restore1->trigger();
            QCoreApplication::processEvents();
        }
        return *main;
    }

    // The window opened by the case, shown at its default size or at its smallest: its cut texts.
    QStringList cutTexts(bool atMinimumSize)
    {
        QWidget* window = GetParam().open(*this);
        if (!window)
            return {QStringLiteral("the window did not open")};
        testing_env::showWindow(*window);
        std::vector<text_fit::OnPurpose> allowed;
        if (atMinimumSize) {
            testing_env::shrinkToMinimumSize(*window);
            allowed = testing_env::tablesScrollSideways(*window);
        }
        // A window that grows to fit what it holds asks the window manager, which answers when it has the time.
        QStringList problems;
        testing_env::spinUntil([&] { return (problems = text_fit::findCutText(window, allowed)).isEmpty(); }, 5000);
        if (auto* reminder = qobject_cast<tollin::TFormReminder*>(window))
            delete reminder;
        return problems;
    }
};

class WindowTextAtMinimumSizeTest : public WindowTextTest {};

const WindowCase Windows[] = {
    {"MainWindow", [](WindowTextTest& test) -> QWidget* { return &test.mainWindow(); }},
    {"AddEvent",
     [](WindowTextTest& test) -> QWidget* {
         test.mainWindow().Add1->trigger();
         return test.mainWindow().FormEdit;
     }},
    {"EditEvent",
     [](WindowTextTest& test) -> QWidget* {
         tollin::TFormMain& window = test.mainWindow();
         window.ListViewEvents->setCurrentItem(window.ListViewEvents->topLevelItem(1));
         window.Edit1->trigger();
         return window.FormEdit;
     }},
    {"MainWindowAfterALongerSchedule",
     [](WindowTextTest& test) -> QWidget* {
         tollin::TFormMain& window = test.mainWindow();
         window.ListViewEvents->setCurrentItem(window.ListViewEvents->topLevelItem(0));
         window.Edit1->trigger();
         for (QCheckBox* day : window.FormEdit->CheckBoxDays)
             day->setChecked(day != window.FormEdit->CheckBoxDays.back());
         window.FormEdit->ButtonOK->click();
         return &window;
     }},
    {"About",
     [](WindowTextTest& test) -> QWidget* {
         test.mainWindow().About1->trigger();
         return test.mainWindow().AboutBox;
     }},
    {"Reminder",
     [](WindowTextTest& test) -> QWidget* {
         tollin::TFormMain& window = test.mainWindow();
         window.ShowReminder("Calibration due", "Send the loggers for calibration.", false, false, {});
         return window.CurrentReminder.data();
     }},
};

void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.name; }

TEST_P(WindowTextTest, ShowsEveryTextWhole)
{
    const QStringList problems = cutTexts(false);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_P(WindowTextAtMinimumSizeTest, ShowsEveryTextWhole)
{
    const QStringList problems = cutTexts(true);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

std::string caseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(AtDefaultSize, WindowTextTest, ::testing::ValuesIn(Windows), caseName);
INSTANTIATE_TEST_SUITE_P(AtMinimumSize, WindowTextAtMinimumSizeTest, ::testing::ValuesIn(Windows), caseName);

} // namespace
