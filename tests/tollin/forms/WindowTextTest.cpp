// Every window of the scheduler, shown offscreen at its default size over a few everyday events, shows each
// of its texts whole and keeps its controls apart.

#include "TollinFormsFixture.h"
#include "TextFitWalker.h"
#include "tollin/forms/TAboutBox.h"
#include "tollin/forms/TFormEdit.h"
#include "tollin/forms/TFormReminder.h"

#include <QAction>
#include <QCoreApplication>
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
};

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
    QWidget* window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    window->show();
    QCoreApplication::processEvents();
    const QStringList problems = text_fit::findCutText(window);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    if (auto* reminder = qobject_cast<tollin::TFormReminder*>(window))
        delete reminder;
}

INSTANTIATE_TEST_SUITE_P(AtDefaultSize, WindowTextTest, ::testing::ValuesIn(Windows),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

} // namespace
