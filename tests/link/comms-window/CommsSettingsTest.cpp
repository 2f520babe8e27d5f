// The Communications window as a settings dialog: what it shows from the stored values, and what OK and the
// window's end store.

#include "CommsWindowFixture.h"
#include "FileSizeLimit.h"
#include "kestrum/link/ModemSettings.h"
#include "kestrum/link/forms/TFormModemSettings.h"
#include "platform/SerialDevices.h"
#include "platform/ui/SerialDeviceBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <functional>
#include <optional>

namespace {

// Adds a way to write one stored value directly and a way to rebuild the windows, so they read
// only what was stored.
class CommsSettingsTest : public CommsWindowFixture {
protected:
    static void store(const QString& name, int value)
    {
        platform::Registry registry;
        // An ASSERT in a void helper returns from the helper only, not from the test.
        ASSERT_TRUE(registry.openKey(LinkSettings::Key, true));
        registry.writeInteger(name, value);
    }

    // The window read anew, as at the next start.
    void reopen()
    {
        // The old windows are deleted before new ones are made, so the new comms window reads its
        // values from the store alone.
        deleteWindows();
        makeWindows();
        FormComms->show();
    }
};

TEST_F(CommsSettingsTest, WithNoKeyTheWindowShowsTheDefaultsAndTheLinkUsesThem)
{
    // SetUp deleted the settings key, so every value here is a default.
    makeWindows();
    FormComms->show();

    EXPECT_EQ(FormComms->ComboDirectPort->currentText(), "COM1");
    EXPECT_EQ(FormComms->ComboDirectBaud->currentText(), "9600");
    EXPECT_FALSE(FormComms->CheckBoxNetwork->isChecked());
    EXPECT_FALSE(FormComms->CheckBoxFlowControl->isChecked());
    EXPECT_FALSE(FormComms->CheckBoxFlowControl->isEnabled());
    const LinkSettings& settings = FormComms->Link.Settings;
    EXPECT_EQ(settings.WakeUpRetries, 3u);
    EXPECT_EQ(settings.CommandRetries, 7u);
    EXPECT_EQ(settings.MultiBlocks, 4u);
    EXPECT_EQ(settings.NormalTimeout, 1033u);
    EXPECT_EQ(settings.ModemTimeout, 1933u);
    EXPECT_EQ(settings.NetworkRecoveryTime, 1500u);
}

TEST_F(CommsSettingsTest, AValueMissingFromAnExistingKeyTakesItsDefault)
{
    // Only ComPort is stored. The key exists, yet BaudRate and CommandRetries still take their
    // defaults.
    store(QStringLiteral("ComPort"), 3);
    makeWindows();
    FormComms->show();

    EXPECT_EQ(FormComms->ComboDirectPort->currentText(), "COM3");
    EXPECT_EQ(FormComms->ComboDirectBaud->currentText(), "9600");
    EXPECT_EQ(FormComms->Link.Settings.CommandRetries, 7u);
}

TEST_F(CommsSettingsTest, OkStoresTheChoicesAndTheNextWindowShowsThem)
{
    makeWindows();
    FormComms->show();
    FormComms->ComboDirectPort->setCurrentText(QStringLiteral("COM4"));
    FormComms->ComboDirectBaud->setCurrentText(QStringLiteral("19200"));
    // OK hides the window and copies the choices into Link.Settings. reopen then proves they were
    // stored and not only held in memory.
    FormComms->ButtonOK->click();
    EXPECT_FALSE(FormComms->isVisible());
    EXPECT_EQ(FormComms->Link.Settings.ComPort, 4);
    EXPECT_EQ(FormComms->Link.Settings.BaudRate, 19200);

    reopen();
    EXPECT_EQ(FormComms->ComboDirectPort->currentText(), "COM4");
    EXPECT_EQ(FormComms->ComboDirectBaud->currentText(), "19200");
    // Picking a listed rate leaves AutoBaud off.
    EXPECT_FALSE(FormComms->Link.Settings.AutoBaud);
}

TEST_F(CommsSettingsTest, AutoStores9600WithAutoBaudAndShowsAutoAgain)
{
    makeWindows();
    FormComms->show();
    // "Auto" is stored as 9600 plus the AutoBaud flag. The next window rebuilds "Auto" from that
    // flag.
    FormComms->ComboDirectBaud->setCurrentText(QStringLiteral("Auto"));
    FormComms->ButtonOK->click();

    reopen();
    EXPECT_EQ(FormComms->Link.Settings.BaudRate, 9600);
    EXPECT_TRUE(FormComms->Link.Settings.AutoBaud);
    EXPECT_EQ(FormComms->ComboDirectBaud->currentText(), "Auto");
}

TEST_F(CommsSettingsTest, AnUnlistedRateShows9600AndIsKeptUntilOk)
{
    // 14400 is not in the list. The box falls back to 9600, while Link.Settings keeps 14400 until
    // OK stores the shown 9600.
    store(QStringLiteral("BaudRate"), 14400);
    makeWindows();
    FormComms->show();
    EXPECT_EQ(FormComms->ComboDirectBaud->currentText(), "9600");
    // Cancel rewrites nothing, so the reopened window still holds 14400.
    FormComms->ButtonCancel->click();

    reopen();
    EXPECT_EQ(FormComms->Link.Settings.BaudRate, 14400);
    FormComms->ButtonOK->click();
    EXPECT_EQ(FormComms->Link.Settings.BaudRate, 9600);
}

TEST_F(CommsSettingsTest, CancelStoresNothing)
{
    makeWindows();
    FormComms->show();
    FormComms->ComboDirectPort->setCurrentText(QStringLiteral("COM2"));
    FormComms->ButtonCancel->click();
    // The port stays at the default, COM1, which is 1.
    EXPECT_EQ(FormComms->Link.Settings.ComPort, 1);
}

// A port outside the list leaves the list without a selection; OK keeps the stored port.
TEST_F(CommsSettingsTest, AStoredPortOutsideTheListIsKept)
{
    // Port 12 is past the listed ports.
    store(QStringLiteral("ComPort"), 12);
    makeWindows();
    FormComms->show();
    EXPECT_EQ(FormComms->ComboDirectPort->currentIndex(), -1);
    FormComms->ButtonOK->click();
    EXPECT_EQ(FormComms->Link.Settings.ComPort, 12);
}

TEST_F(CommsSettingsTest, TheModemListHoldsTheModemAndStoresItsName)
{
    makeWindows();
    // The modem controls stay disabled until InitModem succeeds.
    EXPECT_FALSE(FormComms->ComboBoxModem->isEnabled());
    ASSERT_TRUE(FormComms->InitModem());
    EXPECT_TRUE(FormComms->ComboBoxModem->isEnabled());
    EXPECT_TRUE(FormComms->ButtonModemSettings->isEnabled());
    EXPECT_EQ(FormComms->ComboBoxModem->currentText(), TFormComms::ModemListName);
    EXPECT_EQ(FormComms->Link.Settings.ModemName, TFormComms::ModemListName);

    // Disabling the controls also clears the group's title.
    FormComms->EnableModemControls(false);
    EXPECT_FALSE(FormComms->GroupModem->isEnabled());
    EXPECT_TRUE(FormComms->GroupModem->title().isEmpty());
}

// A folder standing for /dev: three serial ports, a USB adapter and its stable name.
QString fakeDeviceFolder()
{
    const QString dev = testing_env::tempDir() + QStringLiteral("/dev");
    QDir().mkpath(dev + QStringLiteral("/serial/by-id"));
    // Opening each name for writing creates an empty file. "null" is there to show that a
    // non-serial device is left out.
    for (const char* name : {"ttyS0", "ttyS10", "ttyS2", "ttyUSB0", "null"})
        QFile(dev + u'/' + QLatin1String(name)).open(QIODevice::WriteOnly);
    // The link is relative: from serial/by-id, it climbs two folders to reach ttyUSB0.
    QFile::link(QStringLiteral("../../ttyUSB0"), dev + QStringLiteral("/serial/by-id/usb-Maker_Cable_A1-if00-port0"));
    return dev;
}

TEST_F(CommsSettingsTest, EachPortOpensTheDevicePickedFromThoseFoundOrTyped)
{
    const QString dev = fakeDeviceFolder();
    const QString stableName = dev + QStringLiteral("/serial/by-id/usb-Maker_Cable_A1-if00-port0");
    // Points the serial scan at the fake folder. It is reset at the end of the test.
    platform::setDeviceFolderForTesting(dev);
    makeWindows();
    FormComms->show();
    platform::ui::SerialDeviceBox* box = FormComms->ComboPortDevice;
    QStringList labels;
    for (int i = 0; i < box->count(); ++i)
        labels << box->itemText(i);
    // The stable by-id name comes first, labelled with its target. The ttyS ports follow in
    // numeric order, so S2 comes before S10, then ttyUSB0.
    const QStringList expected{"usb-Maker_Cable_A1-if00-port0 (ttyUSB0)", dev + "/ttyS0", dev + "/ttyS2",
                               dev + "/ttyS10", dev + "/ttyUSB0"};
    EXPECT_EQ(labels.join('|').toStdString(), expected.join('|').toStdString());
    // A port's default device is /dev/ttyS(n−1), whatever folder is scanned: COM1 gives
    // /dev/ttyS0.
    EXPECT_EQ(box->device(), "/dev/ttyS0") << "COM1 opens its default device";

    // The box keeps one choice for each port. COM2 is given the first item, the stable name, and
    // COM1 a typed path. Both are held until OK.
    FormComms->ComboDirectPort->setCurrentText(QStringLiteral("COM2"));
    box->setCurrentIndex(0);
    FormComms->ComboDirectPort->setCurrentText(QStringLiteral("COM1"));
    box->setEditText(QStringLiteral("/dev/pts/7"));
    FormComms->ButtonOK->click();
    EXPECT_EQ(LinkSettings::DeviceForPort(1), "/dev/pts/7");
    EXPECT_EQ(LinkSettings::DeviceForPort(2), stableName);
    // COM3 was never touched, so it maps to /dev/ttyS2 (3 − 1).
    EXPECT_EQ(LinkSettings::DeviceForPort(3), "/dev/ttyS2") << "an untouched port keeps its default";

    reopen();
    box = FormComms->ComboPortDevice;
    EXPECT_EQ(FormComms->ComboDirectPort->currentText(), "COM1");
    // A typed path that is not in the list is still shown as typed.
    EXPECT_EQ(box->currentText(), "/dev/pts/7");
    FormComms->ComboDirectPort->setCurrentText(QStringLiteral("COM2"));
    // The stored stable name is shown by its label rather than its path.
    EXPECT_EQ(box->currentText(), "usb-Maker_Cable_A1-if00-port0 (ttyUSB0)");
    // A change made just before Cancel is dropped.
    box->setCurrentIndex(1);
    FormComms->ButtonCancel->click();
    EXPECT_EQ(LinkSettings::DeviceForPort(2), stableName) << "Cancel stores nothing";
    platform::setDeviceFolderForTesting({});
}

TEST_F(CommsSettingsTest, TheModemSettingsDialogStoresDeviceAndInitialisation)
{
    ModemSettings settings;
    settings.Read();
    // Nothing is stored yet, so this is the default initialisation string.
    EXPECT_EQ(settings.InitString, "AT&FE0V1Q0X4");
    {
        // The dialog works on the settings passed in. It is scoped so that it is destroyed before
        // the store is read again.
        TFormModemSettings dialog(settings);
        dialog.ComboDevice->setCurrentText(QStringLiteral("/dev/ttyUSB3"));
        dialog.EditInit->setText(QStringLiteral("ATZ"));
        dialog.ButtonOK->click();
    }
    // A fresh object read from the store proves that OK wrote the values.
    ModemSettings reread;
    reread.Read();
    EXPECT_EQ(reread.Device, "/dev/ttyUSB3");
    EXPECT_EQ(reread.InitString, "ATZ");
}

// OK stores the chosen devices at once. A store the disk cannot take is told with its file and the reason, and
// the dialog stays open with the choice: Cancel leaves the store as it was, Retry stores it once there is room.
TEST_F(CommsSettingsTest, OkOnAFullSettingsDiskSaysWhyAndStoresOnRetry)
{
    makeWindows();
    ModemSettings modem;
    TFormModemSettings modemDialog(modem);
    // Each case has a dialog, its OK button, a change to make, and a check that the change reached
    // the store.
    const struct {
        const char* dialog;
        QDialog* window;
        QPushButton* ok;
        std::function<void()> choose;
        std::function<bool()> stored;
    } cases[] = {
        {"Communications", FormComms, FormComms->ButtonOK,
         [] { FormComms->ComboPortDevice->setEditText(QStringLiteral("/dev/pts/7")); },
         [] { return LinkSettings::DeviceForPort(1) == "/dev/pts/7"; }},
        {"Modem Settings", &modemDialog, modemDialog.ButtonOK,
         [&] { modemDialog.EditInit->setText(QStringLiteral("ATZ")); },
         [&] {
             ModemSettings reread;
             reread.Read();
             // The modem case also requires the settings object passed to the dialog to hold the
             // new value.
             return reread.InitString == "ATZ" && modem.InitString == "ATZ";
         }},
    };
    // The expected text quotes the store's file path, then gives the reason.
    const QString refusal = "Cannot write settings file \"" + platform::Registry::storeFile() + "\". File too large";
    // The limit is optional, so the answerer can lift it from inside the box.
    std::optional<FileSizeLimit> fullDisk;
    QList<int> flags;
    int answer = MsgBoxStyle::IDCANCEL;
    // This replaces the fixture's answerer but still records into the fixture's messages.
    TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int shownFlags) {
        messages << text;
        flags << shownFlags;
        // On Retry, the limit is lifted before the box returns, so the retried store has room.
        if (answer == MsgBoxStyle::IDRETRY)
            fullDisk.reset(); // room is made
        return answer;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        c.window->show();
        c.choose();
        messages.clear();
        flags.clear();
        answer = MsgBoxStyle::IDCANCEL;
        // A limit of zero bytes makes every write of the store fail.
        fullDisk.emplace(0);
        c.ok->click();
        EXPECT_EQ(messages, QStringList{refusal});
        EXPECT_EQ(flags, QList<int>{MsgBoxStyle::MB_RETRYCANCEL | MsgBoxStyle::MB_ICONERROR});
        // After Cancel the dialog stays open with the choice still made, and nothing is stored.
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_FALSE(c.stored());

        // The second click shows the box again. Retry lifts the limit, the store succeeds and the
        // dialog closes.
        answer = MsgBoxStyle::IDRETRY;
        c.ok->click();
        EXPECT_TRUE(c.stored());
        EXPECT_FALSE(c.window->isVisible());
    }
    TMsgBox::setAnswererForTesting({}); // it answers with what this test holds
}

// The stored device is seen whole, from its first character to its last, not scrolled to its end.
TEST_F(CommsSettingsTest, TheModemSettingsDialogShowsTheWholeDevicePath)
{
    ModemSettings settings;
    settings.Device = QStringLiteral("/home/someone/.local/share/marlot/links/office-modem-line-1");
    TFormModemSettings dialog(settings);
    dialog.show();
    const QLineEdit* edit = dialog.ComboDevice->lineEdit();
    // The edit's content width is at least the path's drawn width, so the whole path is visible.
    EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(settings.Device));
}

// A path longer than the screen is wide scrolls in its box; the dialog with OK and Cancel stays on the screen.
TEST_F(CommsSettingsTest, ADevicePathLongerThanTheScreenScrollsInADialogThatStaysOnIt)
{
    ModemSettings settings;
    // 14 + 297 = 311 characters, far wider than any screen.
    settings.Device = QStringLiteral("/home/someone/") + QString(297, u'x');
    TFormModemSettings dialog(settings);
    testing_env::showWindow(dialog);
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << " px wide on a screen " << screen.width() << " px wide";
    // Although the path scrolls in its box, device() still returns it whole.
    EXPECT_EQ(dialog.ComboDevice->device(), settings.Device);
}

} // namespace
