// Every window the program makes at start-up and every dialog its menus open, shown offscreen at its default
// size and at its minimum size and filled as it shows itself, shows each of its texts whole and keeps its
// controls apart.

#include "DialogAnswers.h"
#include "MainWindowFixture.h"
#include "MinimumSize.h"
#include "ModalDriver.h"
#include "TextFitWalker.h"
#include "kestrum/core/forms/TAboutBox.h"
#include "kestrum/data/FillDataGrid.h"
#include "kestrum/core/forms/TFormAudit.h"
#include "kestrum/core/forms/TFormLogin.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormPrefs.h"
#include "kestrum/core/forms/TFormRunText.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/graphs/forms/TFormDeleteRange.h"
#include "kestrum/graphs/forms/TFormEditNotes.h"
#include "kestrum/graphs/forms/TFormEditThreshold.h"
#include "kestrum/graphs/forms/TFormEnterNote.h"
#include "kestrum/graphs/forms/TFormGraphSetup.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "kestrum/graphs/forms/TFormThresholds.h"
#include "kestrum/graphs/forms/TRangeEditorForm.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/link/forms/TFormMemUtils.h"
#include "kestrum/link/forms/TFormModemSettings.h"
#include "kestrum/link/forms/TFormPhoneEdit.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "kestrum/metering/forms/TFormEnergySettings.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/forms/TFormMultChanSelect.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "kestrum/setup/forms/TChannelGrid.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "platform/ui/CellGrid.h"
#include "platform/ui/ModalDialog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <cstring>

namespace {

using text_fit::Allowance;
using text_fit::OnPurpose;

// The fixture DAT file, given relative to the fixtures folder. openGraph resolves it with
// fixturePath. fillCalendar copies it, under its own file name, into a fresh data folder.
const QString FixtureDat = QStringLiteral("dat/K10512-0345.dat");

// Declared ahead so that WindowCase's open function can take a WindowTextTest& before the class is
// defined.
class WindowTextTest;
using Allowances = std::function<std::vector<OnPurpose>(QWidget* window)>;

// One row per window. name becomes the gtest case name through caseName and PrintTo, so it must be
// unique across Windows and usable in a test name.
struct WindowCase {
    const char* name;
    // Opens the window as its command does. A modeless window is returned to be looked at; a modal one is
    // looked at while it shows, and nullptr is returned.
    std::function<QWidget*(WindowTextTest&)> open;
    // Left empty, lookAt passes no allowances of its own. At minimum size it still adds the tables
    // that scroll sideways.
    Allowances allowances = {};
};

// Both suites share this fixture. SetUp makes the windows, lookAt gathers every problem into
// problems and counts looks in windowsSeen, and expectEveryTextWhole checks both once the case's
// open returns.
class WindowTextTest : public MainWindowFixture, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the main window fixture's windows exist before these are
        // made beside them.
        MainWindowFixture::SetUp();
        // The windows the program makes at start-up beyond those the main window fixture makes.
        makeStartupWindow(FormGraphView);
        makeStartupWindow(SelectChansForm);
        makeStartupWindow(FormDATView);
        makeStartupWindow(FormEditThreshold);
        makeStartupWindow(FormGraphSetup);
        makeStartupWindow(FormThresholds);
        makeStartupWindow(RangeEditorForm);
        makeStartupWindow(FormShowReadings);
        makeStartupWindow(FormPassword);
        makeStartupWindow(FormEditNotes);
        makeStartupWindow(FormEnterNote);
        makeStartupWindow(FormDeleteRange);
        makeStartupWindow(FormCalendar);
        makeStartupWindow(FormUsers);
        makeStartupWindow(FormLogin);
        makeStartupWindow(FormAudit);
        testing_env::answerDialogsWith(datPath_);
        // Each modal dialog a command runs is looked at while it shows and then answered Rejected.
        // The command's call then returns, and the case's open can return nullptr.
        platform::ui::setModalAnswererForTesting([this](QDialog& dialog) {
            lookAt(&dialog);
            return int(QDialog::Rejected);
        });
    }

    // Order matters here. The fill thread is waited out first, then the answerers are cleared,
    // then the windows made in SetUp are deleted, and the base TearDown runs last.
    void TearDown() override
    {
        // Looking at the summary's Data page starts its fill; it ends before its windows go.
        testing_env::spinUntil([] { return FillThread == nullptr; });
        platform::ui::setModalAnswererForTesting({});
        platform::ui::setDialogAnswererForTesting({});
        // Windows go last-made first, and each deleter resets its global to nullptr, so no global
        // points at a deleted window after the test.
        while (!extraWindows_.empty()) {
            extraWindows_.back()();
            extraWindows_.pop_back();
        }
        MainWindowFixture::TearDown();
    }

public:
    // Called for a returned window and for every modal dialog the answerer sees, so one case may
    // look at several windows. Every look counts toward windowsSeen.
    void lookAt(QWidget* window)
    {
        testing_env::showWindow(*window);
        // GetParam gives the current case, so its allowances also apply to any dialog the case's
        // command shows modally.
        auto allowed = GetParam().allowances ? GetParam().allowances(window) : std::vector<OnPurpose>{};
        if (atMinimumSize_) {
            testing_env::shrinkToMinimumSize(*window);
            // Tables that must scroll sideways once shrunk are allowed only in the minimum-size
            // suite.
            const auto scrolling = testing_env::tablesScrollSideways(*window);
            allowed.insert(allowed.end(), scrolling.begin(), scrolling.end());
        }
        // Each problem is prefixed with the window's class: problem P in a TFormInfo becomes
        // "TFormInfo: P".
        for (const QString& problem : text_fit::findCutText(window, allowed))
            problems << QStringLiteral("%1: %2").arg(QString::fromLatin1(window->metaObject()->className()), problem);
        ++windowsSeen;
    }

    // The logger the setup windows show: four channels on 0 to 100.0 'C ranges, the third on an engineering
    // range as wide as the boxes take.
    static void fillLogger()
    {
        TMarlot& model = *MarlotModel;
        // NoChannels is set before AllocTables is called, and the per-channel fields are written
        // only after it.
        model.NoChannels = 4;
        model.AllocTables();
        // Range entries 2, 3 and 4 are filled. Each channel then bounds its range with MinHdwRange
        // 2 and MaxHdwRange 4 and picks entry 3.
        for (int r = 2; r <= 4; ++r) {
            model.Ranges[size_t(r)] = {1, 1, 1000, 0, 4000, {}, 1};
            // The Units buffer must hold at least the three characters of "'C" and its terminator.
            std::strcpy(model.Ranges[size_t(r)].Units, "'C");
        }
        for (int index = 0; index < 4; ++index) {
            channelmodel& channel = model.Channels[index];
            channel.Range = 3;
            channel.MinHdwRange = 2;
            channel.MaxHdwRange = 4;
            channel.EUAllowed = 1;
        }
        // Index 2 is the third channel. Its Range of 1 and its EU fields override what the loop
        // above set.
        channelmodel& eu = model.Channels[2];
        eu.Range = 1;
        eu.EUHWRange = 3;
        // EUMin -32768 with EUSpan 65535 reaches -32768 + 65535 = 32767 at the top of the span.
        eu.EUMin = -32768;
        eu.EUSpan = 65535;
        eu.EUDecimal = 2;
        std::strcpy(eu.EUUnits, "kPa");
        model.AlarmType = 2;
        model.LogStatus = '0';
        FormChannels->ChannelsCurrent = true;
        // FillGrid runs last, after the model and ChannelsCurrent are set.
        FormChannels->FillGrid();
    }

    // The calendar over a data folder holding the DAT file of the fixtures, with that file's details shown.
    static void fillCalendar()
    {
        const QString folder = testing_env::tempDir() + QStringLiteral("/calendar");
        // The folder is emptied and remade on each call. QFile::copy does not overwrite an
        // existing file, and earlier runs leave nothing behind to be scanned.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QFile::copy(testing_env::fixturePath(FixtureDat), folder + QStringLiteral("/K10512-0345.dat"));
        writeSetting(QStringLiteral("DataFilePath"), folder);
        // The data folder is scanned before BuildMonths is called.
        FormCalendar->ScanDataFolder(folder);
        FormCalendar->BuildMonths();
        // When the scan finds no entry, no file is shown, and the calendar is still looked at as
        // it is.
        if (!FormCalendar->Entries.empty())
            FormCalendar->ShowFileInfo(FormCalendar->Entries.front().Name);
    }

    // A graph window over the DAT file of the fixtures, as File, View Graph makes it.
    TFormGraphView* openGraph()
    {
        // datPath_ is set before View Graph is triggered.
        datPath_ = testing_env::fixturePath(FixtureDat);
        FormMain->ViewGraph1->trigger();
        // Lets the triggered command make its graph window before the window is searched for.
        QCoreApplication::processEvents();
        const auto graphs = FormMain->findChildren<TFormGraphView*>();
        // The newest graph window is the last child. nullptr makes callers skip their command, and
        // windowsSeen then stays 0.
        return graphs.isEmpty() ? nullptr : graphs.last();
    }

    // Public, so that the free function expectEveryTextWhole can read it.
    QStringList problems;
    int windowsSeen = 0;

protected:
    // Set only by WindowTextAtMinimumSizeTest's constructor, which runs before SetUp and every
    // lookAt.
    bool atMinimumSize_ = false;

private:
    template <class T>
    void makeStartupWindow(T*& global)
    {
        global = new T;
        // The lambda captures the global pointer variable itself, so the deleter clears the same
        // global the windows are reached through.
        extraWindows_.push_back([&global] {
            delete global;
            global = nullptr;
        });
    }

    QString datPath_;
    std::vector<std::function<void()>> extraWindows_;
};

template <class T>
std::function<QWidget*(WindowTextTest&)> shown(T*& global)
{
    // The global is captured by reference and read when the case runs, after SetUp has made the
    // window. When Windows is built it may not be set yet.
    return [&global](WindowTextTest&) -> QWidget* { return global; };
}

// A command of a graph window over the DAT file of the fixtures; its dialog is looked at while it shows.
std::function<QWidget*(WindowTextTest&)> graphCommand(void (TFormGraphView::*command)())
{
    // If no graph window opens, the command is skipped, nothing is looked at, and the windowsSeen
    // assertion fails.
    return [command](WindowTextTest& test) -> QWidget* {
        if (TFormGraphView* graph = test.openGraph())
            (graph->*command)();
        return nullptr;
    };
}

// The lock's password dialog runs its own loop: it is looked at once it shows.
template <class Ask>
std::function<QWidget*(WindowTextTest&)> password(Ask ask)
{
    return [ask](WindowTextTest& test) -> QWidget* {
        // The driver is installed before ask runs, so it is in place when the dialog starts its
        // own loop. The dialog is rejected after the look so that ask returns.
        testing_env::driveNextModal<TFormPassword>([&test](TFormPassword& dialog) {
            test.lookAt(&dialog);
            dialog.reject();
        });
        (FormPassword->*ask)();
        return nullptr;
    };
}

std::function<QWidget*(WindowTextTest&)> menu(QAction* TFormMain::*item)
{
    // The action is enabled first because QAction::trigger does nothing on a disabled action.
    return [item](WindowTextTest&) -> QWidget* {
        (FormMain->*item)->setEnabled(true);
        (FormMain->*item)->trigger();
        return nullptr;
    };
}

// Every row runs twice, once in each suite.
const WindowCase Windows[] = {
    // Made at start-up.
    {"MainWindow", shown(FormMain)},
    {"Auto", shown(FormAuto)},
    {"Channels", [](WindowTextTest&) -> QWidget* { WindowTextTest::fillLogger(); return FormChannels; }},
    {"ChannelEdit",
     [](WindowTextTest&) -> QWidget* {
         WindowTextTest::fillLogger();
         // Only row 3 is selected. TakeSelection passes it on before the edit window opens for it.
         FormChannels->GridChannels->SelectRows(3, 3);
         FormChannels->TakeSelection();
         FormChannelEdit->OpenForSelection();
         return FormChannelEdit;
     }},
    {"Comms", shown(FormComms)},
    {"ChannelsRanges", shown(FormCR)},
    {"Debug", shown(FormDebug)},
    {"Download", shown(FormDownload)},
    {"EUHelper", shown(FormEUHelper)},
    {"Export", shown(FormExport)},
    {"Info", shown(FormInfo)},
    {"Metering", shown(FormMetering)},
    {"PhoneEdit", shown(FormPhoneEdit)},
    {"PhoneList", shown(FormPhoneList)},
    {"MlSettings", shown(FormMlSettings)},
    {"View", shown(FormView)},
    {"Alarms", shown(FormAlarms),
     [](QWidget*) -> std::vector<OnPurpose> {
         // Only sideways scrolling of this grid is allowed. Other texts in the window are still
         // checked.
         return {{FormAlarms->GridAlarms, Allowance::ScrollsSideways,
                  QStringLiteral("eleven columns of alarm programs; the window's designed width shows the first seven")}};
     }},
    {"AlarmEdit", shown(FormAlarmEdit)},
    {"SelectChans", shown(SelectChansForm),
     [](QWidget*) -> std::vector<OnPurpose> {
         return {{SelectChansForm->GridChans, Allowance::ScrollsSideways,
                  QStringLiteral("the channel grid keeps its designed column widths inside the dialog's designed width")}};
     }},
    {"EditThreshold", shown(FormEditThreshold)},
    {"GraphSetup", shown(FormGraphSetup)},
    {"Thresholds", shown(FormThresholds)},
    {"RangeEditor", shown(RangeEditorForm)},
    {"ShowReadings", shown(FormShowReadings)},
    {"ChangePassword", password(&TFormPassword::ChangeProtectionPassword)},
    {"NewPassword", password(&TFormPassword::SetNewProtectionPassword)},
    {"MeterGraph", shown(FormMeterGraph)},
    {"EditNotes",
     [](WindowTextTest&) -> QWidget* {
         // Four notes, reading "Door opened for loading, bay 1" through "bay 4", because the label
         // uses i + 1.
         NoteList notes(4);
         for (size_t i = 0; i < notes.size(); ++i)
             notes[i].Text = QStringLiteral("Door opened for loading, bay %1").arg(i + 1);
         // The dialog is looked at by the modal answerer while Execute runs. Nothing is returned
         // to look at afterwards.
         FormEditNotes->Execute(notes);
         return nullptr;
     }},
    {"TxRelAndBat", shown(FormTxRelAndBat)},
    {"EnterNote",
     [](WindowTextTest& test) -> QWidget* {
         TNote note;
         // The note dialog is shown only when a graph window opened, because it needs that graph's
         // chart.
         if (TFormGraphView* graph = test.openGraph())
             FormEnterNote->Execute(graph->Chart1, note);
         return nullptr;
     }},
    {"DeleteRange", shown(FormDeleteRange)},
    {"MemUtils", shown(FormMemUtils)},
    {"MultChanSelect", shown(FormMultChanSelect)},
    {"EnergyMeter", shown(FormEnergyMeter)},
    {"MultSetup", shown(FormMultSetup),
     [](QWidget*) -> std::vector<OnPurpose> {
         // The panel is allowed to cover other controls rather than being counted as an overlap.
         return {{FormMultSetup->PanelNoMults, Allowance::Covers,
                  QStringLiteral("a notice lying over the grid while no meter is known")}};
     }},
    {"EnergySettings", shown(FormEnergySettings)},
    {"Calendar", [](WindowTextTest&) -> QWidget* { WindowTextTest::fillCalendar(); return FormCalendar; }},
    {"Users", shown(FormUsers)},
    {"Login", shown(FormLogin)},
    {"Audit", shown(FormAudit)},
    // Opened from the menus.
    {"About", menu(&TFormMain::About1)},
    {"Preferences", menu(&TFormMain::Preferences1)},
    {"RunText", [](WindowTextTest&) -> QWidget* { return new TFormRunText(FormMain); }},
    {"ModemSettings",
     [](WindowTextTest&) -> QWidget* { return new TFormModemSettings(FormComms->Modem.Settings, FormMain); }},
    {"GraphWindow", [](WindowTextTest& test) -> QWidget* { return test.openGraph(); }},
    {"Summary",
     [](WindowTextTest& test) -> QWidget* {
         TFormGraphView* graph = test.openGraph();
         // With no graph window, nothing is looked at and the case fails on windowsSeen.
         if (!graph)
             return nullptr;
         graph->ShowSummary();
         // The summary is found as a child of the graph window. nullptr when ShowSummary made
         // none.
         return graph->findChild<TFormDATView*>();
     },
     [](QWidget* window) -> std::vector<OnPurpose> {
         const auto* summary = static_cast<const TFormDATView*>(window);
         std::vector<OnPurpose> allowed;
         // Each of the four grids gets its own sideways-scroll allowance with the same reason.
         for (const QWidget* grid : {summary->GridChannels, summary->GridRuns, summary->GridData, summary->GridStats})
             allowed.push_back(
                 {grid, Allowance::ScrollsSideways,
                  QStringLiteral("a column per field, channel or reading; the window's designed size scrolls them")});
         return allowed;
     }},
    {"ContactWizard", [](WindowTextTest&) -> QWidget* { FormMain->ContactWizard1->trigger(); return FormMain; }},
    {"GraphChannels", graphCommand(&TFormGraphView::EditChannels)},
    {"GraphAppearance", graphCommand(&TFormGraphView::EditAppearance)},
    {"GraphThresholds", graphCommand(&TFormGraphView::ShowThresholds)},
    {"AddThreshold",
     [](WindowTextTest& test) -> QWidget* {
         TFormGraphView* graph = test.openGraph();
         // Runs only when a graph window opened, since the dialog takes the graph's chart, series
         // and run bounds.
         if (graph)
             FormEditThreshold->Execute(graph->Chart1, graph->ThresholdSeries, false, graph->RunStart, graph->RunEnd, 0);
         return nullptr;
     }},
};

// Lets gtest print a case by its name instead of the struct's bytes.
void PrintTo(const WindowCase& window, std::ostream* out) { *out << window.name; }

class WindowTextAtMinimumSizeTest : public WindowTextTest {
protected:
    // gtest constructs the fixture before calling SetUp, so the flag holds from the first look
    // onward.
    WindowTextAtMinimumSizeTest() { atMinimumSize_ = true; }
};

// The check shared by both suites. A modeless window is looked at here, while modal ones were
// already looked at inside open.
void expectEveryTextWhole(WindowTextTest& test)
{
    QWidget* window = test.GetParam().open(test);
    if (window)
        test.lookAt(window);
    // 0 means no returned window and no modal dialog was ever looked at, for example when no graph
    // window opened.
    ASSERT_GT(test.windowsSeen, 0) << "the window did not show";
    // The problems are joined one per line so each shows apart in the failure message.
    EXPECT_TRUE(test.problems.isEmpty()) << test.problems.join(u'\n').toStdString();
}

TEST_P(WindowTextTest, ShowsEveryTextWhole) { expectEveryTextWhole(*this); }

TEST_P(WindowTextAtMinimumSizeTest, ShowsEveryTextWhole) { expectEveryTextWhole(*this); }

// Cases take their row's name, such as
// "AtMinimumSize/WindowTextAtMinimumSizeTest.ShowsEveryTextWhole/About".
std::string caseName(const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(AtDefaultSize, WindowTextTest, ::testing::ValuesIn(Windows), caseName);
// The same table again, shrunk to minimum size through atMinimumSize_.
INSTANTIATE_TEST_SUITE_P(AtMinimumSize, WindowTextAtMinimumSizeTest, ::testing::ValuesIn(Windows), caseName);

} // namespace
