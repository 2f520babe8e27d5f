// The main window's set-up: its settings and place, its captions, and the history of networked loggers.

#include "../CoreTestSupport.h"
#include "MainWindowFixture.h"
#include "kestrum/core/ApplicationHelpFile.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/StatusPanels.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// Every test starts with the program the fixture makes; remake swaps it for a fresh one, so the
// set-up code runs again against whatever each test has prepared.
class MainWindowSetUpTest : public MainWindowFixture {
protected:
    // Makes the program again, so that the main window's set-up sees what prepare puts in place after the
    // windows of the first one have written their settings.
    void remake(const std::function<void()>& prepare)
    {
        tearDownProgram();
        // Running prepare after the teardown means the old windows' saved settings are already
        // written, so they cannot overwrite what prepare puts in place.
        prepare();
        makeProgram();
    }

    static void writeNetworkFile(const QByteArray& content)
    {
        QFile file(programFile("Network.txt"));
        // Truncate lets a shorter history fully replace a longer one. A failed ASSERT here returns
        // only from this helper; the calling test keeps running with the failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray networkFile()
    {
        QFile file(programFile("Network.txt"));
        // An unopenable file reads as "<missing>", so a test can tell a file that was never
        // written from one written empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Returns the items in the combo's order, so the first entry is the one at the top of the
    // history.
    static QStringList serialList()
    {
        QStringList items;
        for (int i = 0; i < FormMain->ComboSerial->count(); ++i)
            items << FormMain->ComboSerial->itemText(i);
        return items;
    }

    // Four-digit, zero-padded serials, each ending in CRLF: lines(21, 3) gives
    // "0021\r\n0022\r\n0023\r\n". rightJustified does not cut longer numbers, so 10000 would stay
    // five digits.
    static QByteArray lines(int first, int count)
    {
        QByteArray content;
        for (int serial = first; serial < first + count; ++serial)
            content += QByteArray::number(serial).rightJustified(4, '0') + "\r\n";
        return content;
    }
};

const QString SettingsKey = QString::fromLatin1(TCore::SettingsKey);
const QString PositionsKey = QString::fromLatin1(TFormMain::PositionsKey);

// With no stored settings, the defaults are a 3000 ms meter interval, MeterOpen 2 and no calendar.
// Centring divides each half separately: a 1920-wide screen and an 800-wide window give x = 960 -
// 400 = 560.
TEST_F(MainWindowSetUpTest, WithoutTheSettingsKeyTheDefaultsHoldAndFullPathIsNotWritten)
{
    EXPECT_EQ(FormMain->MeterTimer->interval(), 3000);
    EXPECT_EQ(FormMain->MeterOpen, 2);
    EXPECT_FALSE(FormMain->UseCalendar);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(FormMain->pos(), QPoint(screen.width() / 2 - FormMain->width() / 2,
                                      screen.height() / 2 - FormMain->height() / 2))
        << "no Positions key: the first start centres the window";
    platform::Registry registry;
    EXPECT_FALSE(registry.keyExists(SettingsKey));
}

// Every stored value differs from its default, so each check shows the value was read. Top sets y
// and Left sets x, which gives pos (50, 40).
TEST_F(MainWindowSetUpTest, StoredSettingsAndPlaceAreReadAndFullPathIsWritten)
{
    remake([] {
        writeSetting("MeterTimer", 1500);
        writeSetting("MeterOpen", 1);
        writeSetting("UseCalendar", 1);
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(PositionsKey, true));
        registry.writeInteger("MainFormTop", 40);
        registry.writeInteger("MainFormLeft", 50);
    });
    EXPECT_EQ(FormMain->MeterTimer->interval(), 1500);
    EXPECT_EQ(FormMain->MeterOpen, 1);
    EXPECT_TRUE(FormMain->UseCalendar);
    EXPECT_EQ(FormMain->pos(), QPoint(50, 40));
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(SettingsKey));
    EXPECT_EQ(registry.readString("FullPath"), QCoreApplication::applicationFilePath());
}

// The timer does not run until enabled. A stored 0 becomes the interval as-is, and the timer still
// reports not running after being enabled.
TEST_F(MainWindowSetUpTest, TheMeterTimerWaitsDisabledAndAStoredZeroNeverTicks)
{
    EXPECT_FALSE(FormMain->MeterTimer->isRunning());
    FormMain->MeterTimer->setEnabled(true);
    EXPECT_TRUE(FormMain->MeterTimer->isRunning());

    remake([] { writeSetting("MeterTimer", 0); });
    FormMain->MeterTimer->setEnabled(true);
    EXPECT_FALSE(FormMain->MeterTimer->isRunning()) << "a 0 ms interval never fires";
}

TEST_F(MainWindowSetUpTest, AbsentValuesUnderThePresentKeyTakeTheirDefaults)
{
    // The settings key exists but holds no values, so each value that is read falls back to its
    // default.
    remake([] { core_testing::createSettingsKey(); });
    EXPECT_EQ(FormMain->MeterTimer->interval(), 3000);
    EXPECT_EQ(FormMain->MeterOpen, 2);
    EXPECT_FALSE(FormMain->UseCalendar);
}

TEST_F(MainWindowSetUpTest, APositionsKeyWithoutAValueCentresTheWindowThatWay)
{
    remake([] {
        // Clearing first removes the positions the first program's windows saved, so only
        // MainFormLeft is present. x comes from that value and y is centred.
        core_testing::clearKestrumKey();
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(PositionsKey, true));
        registry.writeInteger("MainFormLeft", 33);
    });
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(FormMain->x(), 33);
    EXPECT_EQ(FormMain->y(), screen.height() / 2 - FormMain->height() / 2);
}

// These windows keep only their place; on the next start they open at the size their layout gives them again,
// not at the size a window has before it is first shown.
TEST_F(MainWindowSetUpTest, WindowsThatKeepOnlyTheirPlaceOpenAtTheirLayoutsSizeOnTheNextStart)
{
    // The globals are read on every call, so after remake the list holds the new program's windows
    // rather than the old ones.
    const auto windows = [] { return std::vector<QWidget*>{FormAuto, FormDownload, FormEUHelper}; };
    const auto openedSizes = [&] {
        std::vector<QSize> sizes;
        for (QWidget* window : windows()) {
            // The size is read while the window is shown and laid out, then the window is hidden
            // again, so the next window is measured the same way.
            window->show();
            sizes.push_back(window->size());
            window->hide();
        }
        return sizes;
    };
    const std::vector<QSize> firstStart = openedSizes();
    // An empty prepare still runs the teardown, during which these windows save their places.
    remake([] {}); // the windows of the first start write their places as they go
    const std::vector<QSize> nextStart = openedSizes();
    for (size_t i = 0; i < firstStart.size(); ++i)
        EXPECT_EQ(nextStart[i], firstStart[i]) << windows()[i]->metaObject()->className();
}

TEST_F(MainWindowSetUpTest, CaptionsStatusBarAndHelpFileComeFromTheStringTableAndLanguage)
{
    EXPECT_EQ(FormMain->windowTitle(), "Corvane Kestrum Plus");
    EXPECT_EQ(FormMain->PanelConnecting->text(), "The Marlot is being contacted - please wait...");
    EXPECT_EQ(FormMain->RadioAutomated->text(), "&Automated");
    EXPECT_EQ(FormMain->MarlotMenu->title(), "M&arlot");
    EXPECT_EQ(FormMain->MainStatusBar->panelText(0), "Disconnected");
    EXPECT_EQ(FormMain->MainStatusBar->panelText(1), "Communications: Idle");
    EXPECT_EQ(FormMain->MainStatusBar->panelText(2), "");
    EXPECT_EQ(FormMain->MainStatusBar->panelText(3), "Retries:  0,0");
    // Integer division happens before the multiplication: a 750-wide window gives 750 / 100 = 7,
    // and 7 * 26 = 182.
    EXPECT_EQ(FormMain->MainStatusBar->panelWidth(0), FormMain->width() / 100 * 26);
    EXPECT_EQ(applicationHelpFile(), programFile("English.hlp"));
    EXPECT_FALSE(FormMain->AddDeleteUsers1->isVisible());
    EXPECT_FALSE(FormMain->ViewAuditTrail1->isVisible());
    EXPECT_FALSE(FormMain->MarlotMenu->menuAction()->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

// Help opens the language's help file at its start, from the menu or F1 in a window, or says it is missing.
TEST_F(MainWindowSetUpTest, HelpOpensTheLanguagesHelpFileOrSaysItIsMissing)
{
    QStringList opened;
    // Every launch target is recorded; only Document requests report success.
    platform::setLauncherForTesting([&opened](const platform::LaunchRequest& request) {
        opened << request.target;
        return request.kind == platform::LaunchRequest::Document;
    });
    const QString help = programFile("English.hlp");
    // The help file does not exist yet, so triggering Contents produces exactly one message and
    // launches nothing.
    FormMain->Contents1->trigger();
    EXPECT_EQ(messages, QStringList{"The help file " + help + " is missing."});

    // An empty file is enough. After this, both the menu and F1 in the channel editor open it, and
    // no further message is added.
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FormMain->Contents1->trigger();
    QTest::keyClick(FormChannelEdit, Qt::Key_F1);
    EXPECT_EQ(opened, QStringList({help, help}));
    EXPECT_EQ(messages.size(), 1);
    // Clearing the launcher keeps later tests from reaching this lambda and its reference to the
    // local list.
    platform::setLauncherForTesting({});
}

TEST_F(MainWindowSetUpTest, WithoutNetworkHistoryTheContactIsNotNetworked)
{
    EXPECT_FALSE(FormMain->CheckNetwork->isChecked());
    // With no Network.txt, the contact is not networked: address 0 and an empty list.
    EXPECT_EQ(MarlotModel->Network, 0);
    EXPECT_EQ(MarlotModel->NetworkAddress, 0u);
    EXPECT_EQ(FormMain->ComboSerial->count(), 0);
}

TEST_F(MainWindowSetUpTest, TheHistoryIsLoadedWholeAndItsFirstLineIsTheAddress)
{
    // All 20 lines are loaded, even though a saved history keeps only 15. The first line becomes
    // the current item and its number the address.
    remake([] { writeNetworkFile(lines(21, 20)); });
    EXPECT_EQ(serialList().size(), 20);
    EXPECT_EQ(FormMain->ComboSerial->currentText(), "0021");
    EXPECT_EQ(MarlotModel->NetworkAddress, 21u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindowSetUpTest, AHistoryWhoseFirstLineIsNoNumberIsDroppedFromTheListButKeptOnDisk)
{
    // An empty file and a file whose first line is not a number take the same path.
    for (const QByteArray& content : {QByteArray(), QByteArray("abc\r\n0012\r\n")}) {
        remake([&] {
            writeNetworkFile(content);
            // Network is stored as 1 so the test shows that a bad history forces it back to 0.
            writeSetting("Network", 1);
            // Clearing here discards messages from the teardown, so only the new set-up's message
            // is counted.
            messages.clear();
        });
        EXPECT_EQ(messages, QStringList{"The file containing the history of network Marlot serial numbers has an "
                                        "invalid default entry. Please correct or delete NETWORK.TXT"})
            << content.constData();
        EXPECT_EQ(MarlotModel->Network, 0);
        EXPECT_FALSE(FormMain->CheckNetwork->isChecked());
        EXPECT_EQ(MarlotModel->NetworkAddress, 0u);
        EXPECT_TRUE(serialList().isEmpty());
        // The file on disk is left exactly as written.
        EXPECT_EQ(networkFile(), content);
    }
}

TEST_F(MainWindowSetUpTest, ARememberedSerialGoesToTheTopAndTheFileKeepsFifteen)
{
    remake([] { writeNetworkFile(lines(21, 20)); });
    // 12 goes to the top and the list is cut to 15: 0012 followed by 0021 through 0034. The file
    // gets the same 15 lines.
    EXPECT_TRUE(FormMain->RememberNetworkSerial(12));
    const QStringList expected = QStringList{"0012"} + QString::fromLatin1(lines(21, 14)).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(serialList(), expected);
    EXPECT_EQ(networkFile(), "0012\r\n" + lines(21, 14));

    // 0025 is already in the list, so it moves to the front and the size stays at 15.
    EXPECT_TRUE(FormMain->RememberNetworkSerial(25));
    EXPECT_EQ(serialList().first(), "0025");
    EXPECT_EQ(serialList().count("0025"), 1) << "moved, not repeated";
    EXPECT_EQ(serialList().size(), 15);
}

TEST_F(MainWindowSetUpTest, SerialsOutsideOneTo9999AreNotRemembered)
{
    // Out-of-range serials return false and write nothing, so the file stays absent.
    for (int serial : {0, -3, 10000})
        EXPECT_FALSE(FormMain->RememberNetworkSerial(serial)) << serial;
    EXPECT_EQ(networkFile(), "<missing>");
    // 9999 is the upper bound and is accepted, creating a file of one line.
    EXPECT_TRUE(FormMain->RememberNetworkSerial(9999));
    EXPECT_EQ(networkFile(), "9999\r\n");
}

TEST_F(MainWindowSetUpTest, AHistoryThatCannotBeSavedIsReportedAndTheSerialStillServes)
{
    // A directory at the file's path makes the save fail. RememberNetworkSerial still returns
    // true, and the list holds the serial.
    QDir().mkpath(programFile("Network.txt"));
    EXPECT_TRUE(FormMain->RememberNetworkSerial(12));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith("The history of network Marlot serial numbers could not be saved"));
    EXPECT_EQ(serialList(), QStringList{"0012"});
}

} // namespace
