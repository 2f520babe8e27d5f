// The Preferences dialog: the owners' values copied in when it shows and written back by OK step by step,
// Cancel, the lock, the Export presets, the Automation page, key filters and spin limits, and the store after
// exit.

#include "../CoreTestSupport.h"
#include "FileSizeLimit.h"
#include "SecurityFixture.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormPrefs.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>

namespace {

using platform::ui::chooseItem;

// Each message text below is compared whole against what the dialog reports, so any change to the
// program's wording has to be made here as well.
const QString Text344 = "You have entered an invalid Exported File Folder. A folder must already exist before it can be selected here.";
const QString Text349 = "The required language resource DLL cannot be loaded. It is either missing or corrupted. It may be possible to download an up-to-date DLL from the Corvane web site.";
const QString Text350 = "You must enter a valid number into the Battery warning level box";
const QString Text340 = "The specified Battery warning level is greater than the nominal battery voltage!";
const QString Text351 = "Warning: You have not selected a Setup Filename to use with the automated contact. The Send Setup option has been deselected.";
const QString Text353 = "Warning: The Setup file have chosen to use in Automated Contact does not exist. This file must be created before Kestrum can send it.";

// Builds on SecurityFixture's running program. Each test drives a Preferences dialog by setting
// widgets or sending keys, then checks the owners' fields, the store or the message boxes that
// were answered.
class PreferencesTest : public SecurityFixture {
protected:
    // An empty function clears each answering hook a test may have set, so it cannot answer
    // dialogs in a later test; only after that does the base fixture tear down.
    void TearDown() override
    {
        platform::ui::setDialogAnswererForTesting({});
        platform::ui::setModalAnswererForTesting({});
        platform::ui::Application::setExceptionReporterForTesting({});
        SecurityFixture::TearDown();
    }

    // A dialog shown as the Preferences command shows it; its showing copies the owners' values in.
    std::unique_ptr<TFormPrefs> showPrefs()
    {
        // show() rather than a modal run, so the call returns at once and the test can set widgets
        // and press buttons itself; the caller owns the dialog, and reassigning or resetting the
        // pointer destroys it.
        auto prefs = std::make_unique<TFormPrefs>();
        prefs->show();
        return prefs;
    }

    // Creates the folder and any missing parents, so a test can enter a folder that really exists;
    // mkpath also succeeds when the folder is already there, so calling this twice with one name
    // is harmless.
    static QString folder(const QString& name)
    {
        const QString path = programFile(name);
        QDir().mkpath(path);
        return path;
    }

    // Types the way a user would: the box's own line edit is selected whole, Backspace deletes it,
    // then the text and the finishing key go through the widget's key handling, so key filters and
    // Enter or Escape handlers run; empty text sends only the deletion and the key.
    static void typeInto(QWidget* box, const QString& text, Qt::Key finish)
    {
        box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, finish);
    }

    // Leaves an empty file at the path, so a check for its existence passes; ASSERT_TRUE here
    // returns only from this helper, so the calling test carries on even if the open fails.
    static void touch(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(PreferencesTest, EveryPageRoundTripsIntoItsOwnersAndBackAndTheStoreHoldsThemAfterExit)
{
    // Each folder is made on disk before it is typed, so the folder checks OK runs pass and no
    // message is shown.
    const QString data = folder("data");
    const QString exports = folder("exports");
    const QString setups = folder("setups");
    const QString marlots = folder("marlots");
    touch(setups + "/cold.dss");
    touch(Core->SetupPath + "/cold.dss"); // the box is checked against the folder of setup files in use

    auto prefs = showPrefs();
    // The expected start values are those of the fixture's program: the Export page first, 8000
    // rows, 30 s refresh, 3 s meter, level "6.0" and meter choice 2.
    EXPECT_EQ(prefs->PagePrefs->currentIndex(), TFormPrefs::ExportPage);
    EXPECT_EQ(prefs->ComboExport->currentIndex(), FormExport->ExportModel);
    EXPECT_EQ(prefs->ComboRows->currentText(), "8000");
    EXPECT_EQ(prefs->EditDataPath->text(), FormDownload->DataFilePath);
    EXPECT_EQ(prefs->CSpinEditRefreshTimer->value(), 30);
    EXPECT_EQ(prefs->CSpinEditMeterTimer->value(), 3);
    EXPECT_EQ(prefs->CSpinEditNormalTimeout->value(), int(FormComms->Link.Settings.NormalTimeout));
    EXPECT_EQ(prefs->EditBatWarning->text(), "6.0");
    EXPECT_EQ(prefs->ComboBoxChooseMeter->currentIndex(), 2);
    EXPECT_TRUE(prefs->CheckBoxAutoRestart->isChecked());
    EXPECT_EQ(prefs->EditSample->text(), "auto-001.dat");

    // The export preset is picked with chooseItem, the same way the presets test picks one to have
    // its boxes set.
    chooseItem(prefs->ComboExport, 2);
    prefs->ComboRows->setCurrentText("4000");
    prefs->CheckFileAmal->setChecked(true);
    prefs->CheckElapsedTime->setChecked(true);
    prefs->CheckModelPrompt->setChecked(true);
    prefs->CheckBoxOpenExcel->setChecked(true);
    prefs->CheckBoxAutoExport->setChecked(false);
    prefs->EditDataPath->setText(data);
    prefs->EditExportPath->setText(exports);
    prefs->EditSetupPath->setText(setups);
    prefs->EditMarlotsPath->setText(marlots);
    prefs->CheckBoxAutoAllRuns->setChecked(false);
    prefs->EditSetupFile->setText("cold.dss");
    EXPECT_TRUE(prefs->CheckBoxSendSetup->isChecked()) << "a setup file that exists ticks Set up Marlot";
    prefs->CheckBoxSendTime->setChecked(false);
    prefs->EditCopyExport->setText("latest.txt");
    prefs->EditProgToRun->setText("/usr/bin/true --quiet");
    prefs->CheckBoxLogAuto->setChecked(true);
    prefs->CheckBoxRunText->setChecked(true);
    prefs->CheckBoxAutoFilename->setChecked(true);
    prefs->CheckBoxMerge->setChecked(true);
    prefs->CheckBoxKeepAsleep->setChecked(true);
    prefs->EditAlarmSound->setText("/sounds/alarm.wav");
    prefs->CheckBoxAlarmSound->setChecked(true);
    prefs->EditBatWarning->setText("7.5");
    prefs->CheckBoxCalendar->setChecked(true);
    prefs->CheckBoxConfirmations->setChecked(false);
    prefs->CheckBoxResetPulse->setChecked(true);
    prefs->CheckBoxInvertEventMeter->setChecked(true);
    prefs->CheckBoxLogMetering->setChecked(true);
    prefs->CheckBoxMeterGroups->setChecked(true);
    prefs->CheckBoxPauseMeteringDuringDownload->setChecked(true);
    prefs->ComboBoxChooseMeter->setCurrentIndex(1);
    prefs->CSpinEditRefreshTimer->setValue(45);
    prefs->CSpinEditMeterTimer->setValue(5);
    prefs->CSpinEditWakeUpRetries->setValue(9);
    prefs->CSpinEditCommandRetries->setValue(11);
    prefs->CSpinEditMultiBlocks->setValue(6);
    prefs->CSpinEditNormalTimeout->setValue(1200);
    prefs->CSpinEditModemTimeout->setValue(2400);
    prefs->CSpinEditNetworkRecoveryTime->setValue(900);
    prefs->ComboBoxElement->setCurrentIndex(4); // "_"
    // Appends the element chosen in ComboBoxElement to the download filename format; the reopened
    // dialog shows the format ending in that underscore.
    prefs->SpeedButtonAddClick();
    // OK writes every page back to its owner; the checks below cover each page in turn.
    prefs->ButtonOKClick();

    // No message at all means each validation passed: the folders exist, the setup file exists and
    // the battery level is accepted.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(prefs->result(), QDialog::Accepted);
    // ExportColSep, ExportDateTime and ExportNumericDate are never set by this test; the values
    // expected for them come from preset 2 chosen in the combo.
    EXPECT_EQ(FormExport->ExportModel, 2);
    EXPECT_EQ(FormExport->ExportRowsInFile, 4000);
    EXPECT_EQ(FormExport->ExportColSep, 1);
    EXPECT_TRUE(FormExport->ExportDateTime);
    EXPECT_FALSE(FormExport->ExportNumericDate);
    EXPECT_TRUE(FormExport->ExportFileAmal && FormExport->ExportElapsedTime && FormExport->ExportSavePrompt);
    EXPECT_TRUE(FormExport->OpenExcel);
    EXPECT_FALSE(FormExport->AutoExport);
    EXPECT_EQ(FormDownload->DataFilePath, data);
    EXPECT_EQ(FormExport->ExportPath, exports);
    EXPECT_EQ(Core->SetupPath, setups);
    EXPECT_EQ(Core->MarlotsPath, marlots);
    EXPECT_FALSE(FormAuto->AutoAllRuns);
    EXPECT_FALSE(FormAuto->SendTime);
    EXPECT_TRUE(FormAuto->SendSetup);
    EXPECT_EQ(FormAuto->SetupFile, "cold.dss");
    EXPECT_EQ(FormMain->EditSetupFile->text(), "cold.dss");
    // Neither the copy box nor the run-program box is ticked by this test, yet both owners are
    // expected on once their names are filled in.
    EXPECT_TRUE(FormAuto->CopyExportedFile);
    EXPECT_EQ(FormAuto->ExportCopyFilename, "latest.txt");
    EXPECT_TRUE(FormAuto->AutoRunProgram);
    EXPECT_EQ(FormAuto->AutoRunProgramFilename, "/usr/bin/true --quiet");
    EXPECT_TRUE(FormAuto->CreateAutoLog);
    EXPECT_TRUE(Core->PromptForRunText && Core->KeepAsleep);
    EXPECT_FALSE(Core->Confirmations);
    EXPECT_TRUE(FormDownload->SuggestDownloadFilename && FormDownload->MergeAllRuns);
    EXPECT_EQ(FormMetering->AlarmSound, "/sounds/alarm.wav");
    EXPECT_TRUE(FormMetering->MakeSoundDuringAlarm);
    EXPECT_TRUE(FormMetering->ResetPulse && FormMeterGraph->ResetPulse);
    EXPECT_TRUE(FormMetering->InvertEvent && FormMetering->LogValues && FormMetering->MetersGrouped);
    EXPECT_TRUE(FormMetering->PauseMetering);
    EXPECT_FLOAT_EQ(MarlotModel->BatWarningLevel, 7.5f);
    // CheckBatVolts is expected on although CheckBoxBatWarn is never touched here.
    EXPECT_EQ(MarlotModel->CheckBatVolts, 1);
    EXPECT_TRUE(FormMain->UseCalendar);
    // MeterOpen takes the index chosen in ComboBoxChooseMeter, 1.
    EXPECT_EQ(FormMain->MeterOpen, 1);
    // The spins hold seconds and the timers milliseconds: 45 becomes 45000 and 5 becomes 5000.
    EXPECT_EQ(MarlotModel->RefreshTimer->interval(), 45000);
    EXPECT_EQ(FormMain->MeterTimer->interval(), 5000);
    const LinkSettings& link = FormComms->Link.Settings;
    // Comparing the six link settings as one vector reports them all in a single failure message.
    EXPECT_EQ(std::vector<uint32_t>({link.WakeUpRetries, link.CommandRetries, link.MultiBlocks, link.NormalTimeout,
                                     link.ModemTimeout, link.NetworkRecoveryTime}),
              std::vector<uint32_t>({9, 11, 6, 1200, 2400, 900}));
    EXPECT_EQ(FormDownload->DLFileName.left(4), QByteArray("\x01\x04\x14\x05", 4));

    // A second dialog is made while the first still exists; its values come from the owners, which
    // shows that OK wrote them there.
    auto again = showPrefs();
    EXPECT_EQ(again->ComboExport->currentIndex(), 2);
    EXPECT_EQ(again->EditSetupFile->text(), "cold.dss");
    EXPECT_TRUE(again->CheckBoxAlarmSound->isChecked());
    EXPECT_EQ(again->EditBatWarning->text(), "7.5");
    EXPECT_EQ(again->CSpinEditMeterTimer->value(), 5);
    EXPECT_EQ(again->EditFormat->text(), "<\"auto\">-<nnn>_");
    // Cancel, so this dialog changes nothing before the store is read.
    again->ButtonCancelClick();

    prefs.reset();
    again.reset();
    // tearDownProgram ends the program as an exit would; the store is then opened read-only and
    // must hold what OK applied.
    tearDownProgram();
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
    EXPECT_EQ(registry.readInteger("ExportModel"), 2);
    EXPECT_EQ(registry.readString("DataFilePath"), data);
    EXPECT_EQ(registry.readString("SetupFile"), "cold.dss");
    EXPECT_EQ(registry.readString("ExportCopyFilename"), "latest.txt");
    EXPECT_TRUE(registry.readBool("CreateAutoLog"));
    // The default of true means a missing entry would fail this check, so AutoAllRuns has to be
    // stored as false.
    EXPECT_FALSE(registry.readBool("AutoAllRuns", true));
    EXPECT_EQ(registry.readString("AlarmSound"), "/sounds/alarm.wav");
    EXPECT_TRUE(registry.readBool("MakeSoundDuringAlarm"));
    EXPECT_TRUE(registry.readBool("MetersGrouped"));
    EXPECT_TRUE(registry.readBool("PauseMetering"));
    EXPECT_TRUE(registry.readBool("ResetPulse"));
    // Timers are stored in milliseconds, not in the seconds typed.
    EXPECT_EQ(registry.readInteger("MeterTimer"), 5000);
    EXPECT_EQ(registry.readInteger("MeterOpen"), 1);
    EXPECT_EQ(registry.readInteger("RefreshTimer"), 45000);
    EXPECT_EQ(registry.readInteger("MultiBlocks"), 6);
    // An exact comparison works here because 7.5 is exactly representable as a float.
    EXPECT_EQ(registry.readFloat("BatWarningLevel"), 7.5);
    EXPECT_EQ(registry.readBinary("DLFileName")->left(5), QByteArray("\x01\x04\x14\x05\x00", 5));
}

// OK stores what it changed at once, so a program ended without its exit (by the system, a crash) keeps it. A
// store the disk cannot take is told with its file and the reason: Cancel goes on with the preferences in
// force, Retry stores them once there is room.
TEST_F(PreferencesTest, OkStoresThePreferencesAtOnceOrSaysWhyItCannot)
{
    const QString exports = folder("exports");
    // The text expected in the refusal box: the store file, the reason the write failed, and what
    // happens to the preferences meanwhile.
    const QString refusal = "Cannot write settings file \"" + platform::Registry::storeFile()
                            + "\". File too large\n\nThe new preferences apply until Kestrum ends.";
    // Reads ExportPath from the store, giving an empty string when the settings key cannot be
    // opened.
    const auto storedExportFolder = [] {
        platform::Registry registry;
        return registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)) ? registry.readString("ExportPath")
                                                                                : QString();
    };
    // The disk limit is taken by reference so a message answerer can lift it while OK is still
    // running; the owner must get the new export folder whether the store write succeeds or not.
    const auto okWith = [&](std::optional<FileSizeLimit>& disk) {
        auto prefs = showPrefs();
        prefs->EditExportPath->setText(exports);
        prefs->CheckBoxConfirmations->setChecked(false);
        prefs->CSpinEditNormalTimeout->setValue(1200);
        // The full-disk condition is set just before OK and lifted just after, so only OK's own
        // store write meets it.
        disk.emplace(0);
        prefs->ButtonOKClick();
        disk.reset();
        EXPECT_EQ(prefs->result(), QDialog::Accepted);
        EXPECT_EQ(FormExport->ExportPath, exports);
    };

    std::optional<FileSizeLimit> fullDisk;
    FormMain->RadioAutomated->setChecked(true); // chosen, but no contact runs: the user's own OK is answered
    // The refusal box is answered Cancel, so OK goes on with the new values in memory but leaves
    // the stored export folder unchanged.
    answer = MsgBoxStyle::IDCANCEL;
    okWith(fullDisk);
    EXPECT_EQ(messages, QStringList{refusal});
    // The refusal is a Retry/Cancel box with the error icon.
    EXPECT_EQ(messageFlags, QList<int>{MsgBoxStyle::MB_RETRYCANCEL | MsgBoxStyle::MB_ICONERROR});
    EXPECT_NE(storedExportFolder(), exports);

    messages.clear();
    // This answerer replaces the default one: it lifts the limit while the box is up, as a user
    // freeing room would, then answers Retry. The refusal is expected only once, because the
    // retried write succeeds.
    TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int) {
        messages << text;
        fullDisk.reset(); // room is made
        return MsgBoxStyle::IDRETRY;
    });
    okWith(fullDisk);
    EXPECT_EQ(messages, QStringList{refusal});
    platform::Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
    EXPECT_EQ(registry.readString("ExportPath"), exports);
    // With a default of true, only a stored false passes this check.
    EXPECT_FALSE(registry.readBool("Confirmations", true));
    EXPECT_EQ(registry.readInteger("NormalTimeout"), 1200);
}

TEST_F(PreferencesTest, CancelWritesNothingAndTheCommandMakesAFreshDialogEachTime)
{
    // A copy of the export settings taken before either dialog opens, to compare against after
    // both are cancelled.
    const ExportSettings before = *FormExport;
    int shown = 0;
    // The command runs the dialog modally, so the changes are made inside this hook; the hook
    // returns the dialog's own result as the modal result.
    platform::ui::setModalAnswererForTesting([&](QDialog& dialog) {
        auto* prefs = qobject_cast<TFormPrefs*>(&dialog);
        EXPECT_NE(prefs, nullptr);
        ++shown;
        chooseItem(prefs->ComboExport, 4);
        prefs->EditExportPath->setText("/no/such/folder");
        prefs->CheckBoxAutoAllRuns->setChecked(false);
        prefs->CSpinEditMultiBlocks->setValue(20);
        prefs->ButtonCancelClick();
        return prefs->result();
    });
    // The menu action and the toolbar button each run the hook once, and each of their dialogs is
    // cancelled.
    FormMain->Preferences1->trigger();
    FormMain->SpButtonSettings->click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(FormExport->ExportModel, before.ExportModel);
    EXPECT_EQ(FormExport->ExportPath, before.ExportPath);
    EXPECT_TRUE(FormAuto->AutoAllRuns);
    // 4 is the value the fixture's program starts with; the 20 typed in the dialog was thrown
    // away.
    EXPECT_EQ(FormComms->Link.Settings.MultiBlocks, 4u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PreferencesTest, LockedSettingsCanBeLookedAtButNotApplied)
{
    // With the lock on, the password box shows ticked and OK is disabled, so only Cancel can close
    // the dialog.
    FormPassword->ProtectionState = TFormPassword::Locked;
    auto prefs = showPrefs();
    EXPECT_TRUE(prefs->CheckBoxPassword->isChecked());
    EXPECT_FALSE(prefs->ButtonOK->isEnabled());
    prefs->ButtonCancelClick();
    EXPECT_EQ(prefs->result(), QDialog::Rejected);

    FormPassword->ProtectionState = TFormPassword::LockOff;
    prefs = showPrefs();
    EXPECT_FALSE(prefs->CheckBoxPassword->isChecked());
    prefs->CheckBoxPassword->setChecked(true);
    // Ticking the password box makes OK open the password dialog, so this answer has to be set
    // before OK; it types the same password twice and confirms.
    whenModal([](QDialog&) {
        FormPassword->EditNewPassword->setText("Pr3fs");
        FormPassword->EditConfirmPassword->setText("Pr3fs");
        FormPassword->ButtonOKClick();
    });
    prefs->ButtonOKClick();
    EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked) << "a new password switches the lock on";
}

// A lock switched on while the store cannot be written opens to the password chosen, not to the default, for
// the rest of the session. The lock reaches the store only with its password: a session that ends with room
// keeps both, one that cannot store them leaves the lock off at the next start.
TEST_F(PreferencesTest, ALockSwitchedOnOverAFullSettingsDiskOpensOnlyToThePasswordChosen)
{
    const QString refusal = "Cannot write settings file \"" + platform::Registry::storeFile()
                            + "\". File too large\n\nThe new preferences apply until Kestrum ends.";
    // Runs twice, ending the session first with the disk still full and then with room, so the
    // stored lock can be compared in both cases.
    for (const bool roomAtTheEnd : {false, true}) {
        SCOPED_TRACE(roomAtTheEnd ? "room at the end" : "no room at the end");
        FormPassword->ProtectionState = TFormPassword::LockOff;
        auto prefs = showPrefs();
        prefs->CheckBoxPassword->setChecked(true);
        whenModal([](QDialog&) {
            FormPassword->EditNewPassword->setText("secret7");
            FormPassword->EditConfirmPassword->setText("secret7");
            FormPassword->ButtonOKClick();
        });
        messages.clear();
        answer = MsgBoxStyle::IDCANCEL;
        // The limit is in place before OK, so neither the preferences nor the new password can be
        // stored; the refusal is answered Cancel.
        std::optional<FileSizeLimit> fullDisk(std::in_place, 0);
        prefs->ButtonOKClick();
        EXPECT_EQ(messages, QStringList{refusal});
        EXPECT_EQ(FormPassword->ProtectionState, TFormPassword::Locked);
        // For the rest of the session the password just chosen opens the lock and a different one
        // is refused, even though nothing was stored.
        EXPECT_EQ(FormPassword->PasswordMatches("secret7"), true);
        EXPECT_EQ(FormPassword->PasswordMatches("9081726"), false);

        // With room at the end, the limit is lifted before the form is deleted, so deleting it can
        // store the lock and its password; otherwise the limit is still in place during the delete
        // and is lifted only afterwards.
        if (roomAtTheEnd)
            fullDisk.reset();
        delete FormPassword; // the session ends
        fullDisk.reset();
        // A new password form reads the store as it would at the next start, so it is locked only
        // when the lock and password were stored.
        FormPassword = new TFormPassword;
        EXPECT_EQ(FormPassword->ProtectionState, roomAtTheEnd ? TFormPassword::Locked : TFormPassword::LockOff);
        EXPECT_EQ(FormPassword->PasswordMatches("secret7"), roomAtTheEnd);
    }
}

TEST_F(PreferencesTest, SpinBoxesTakeTheirLimitsAlsoWhenEnterIsPressedInside)
{
    // Typed text and the MultiBlocks value expected after Enter: 0 is raised to 1, 999 is lowered
    // to 25, empty becomes 1 and 7 is kept, so the spin's range is 1 to 25.
    const struct {
        const char* typed;
        uint32_t stored;
    } cases[] = {{"0", 1}, {"999", 25}, {"", 1}, {"7", 7}};
    for (const auto& c : cases) {
        auto prefs = showPrefs();
        // Enter inside the spin box runs OK, and the spin's limits are applied to the typed text
        // before OK reads it.
        typeInto(prefs->CSpinEditMultiBlocks, c.typed, Qt::Key_Return);
        EXPECT_EQ(prefs->result(), QDialog::Accepted) << "Enter runs OK";
        EXPECT_EQ(FormComms->Link.Settings.MultiBlocks, c.stored) << c.typed;
    }

    auto prefs = showPrefs();
    // Of "1x-" only the digit reaches the box; the letter and the minus are dropped.
    QTest::keyClicks(prefs->CSpinEditWakeUpRetries, "1x-");
    EXPECT_EQ(prefs->CSpinEditWakeUpRetries->text().contains('x'), false) << "only digits reach the box";
    QTest::keyClick(prefs->CSpinEditWakeUpRetries, Qt::Key_Escape);
    EXPECT_EQ(prefs->result(), QDialog::Rejected) << "Escape cancels";
}

TEST_F(PreferencesTest, TimersAreShownInWholeSecondsAndAMeterTimerOfNoneTicksEvery50Ms)
{
    // 30500 ms is shown as 30: the half second is dropped, not rounded up, and OK then writes
    // 30000 back.
    MarlotModel->RefreshTimer->setInterval(30500);
    auto prefs = showPrefs();
    EXPECT_EQ(prefs->CSpinEditRefreshTimer->value(), 30);
    // A meter time of 0 runs the timer at 50 ms, yet the reopened dialog still shows 0, so the 0
    // is kept as chosen rather than replaced by 50.
    prefs->CSpinEditMeterTimer->setValue(0);
    prefs->ButtonOKClick();
    EXPECT_EQ(MarlotModel->RefreshTimer->interval(), 30000);
    EXPECT_EQ(FormMain->MeterTimer->interval(), 50);
    EXPECT_EQ(showPrefs()->CSpinEditMeterTimer->value(), 0);
}

TEST_F(PreferencesTest, ExportPresetsSetTheirBoxesAndAnyChangeOfThoseMakesTheChoiceCustom)
{
    auto prefs = showPrefs();
    chooseItem(prefs->ComboExport, 4); // Windows CSV
    EXPECT_TRUE(prefs->CheckLongNames->isChecked());
    EXPECT_EQ(prefs->ComboColSep->currentIndex(), 1);
    // Unticking a box the preset set switches the choice to Custom, index 5.
    prefs->CheckLongNames->setChecked(false);
    EXPECT_EQ(prefs->ComboExport->currentIndex(), 5);

    chooseItem(prefs->ComboExport, 3); // Dunmere
    EXPECT_FALSE(prefs->CheckLongNames->isChecked());
    // For Dunmere the long-names box does not switch to Custom: the choice stays at 3.
    prefs->CheckLongNames->setChecked(true);
    EXPECT_EQ(prefs->ComboExport->currentIndex(), 3);

    chooseItem(prefs->ComboExport, 0); // Excel
    EXPECT_EQ(prefs->ComboColSep->currentIndex(), 0);
    EXPECT_FALSE(prefs->CheckDateTime->isChecked());
    EXPECT_TRUE(prefs->CheckNumericDate->isChecked());
    prefs->CheckDateTime->setChecked(true);
    EXPECT_EQ(prefs->ComboExport->currentIndex(), 5);
    // After choosing preset 1, changing the separator also switches to Custom; OK then stores
    // Custom with the boxes as they stand.
    chooseItem(prefs->ComboExport, 1);
    chooseItem(prefs->ComboColSep, 2);
    EXPECT_EQ(prefs->ComboExport->currentIndex(), 5);
    prefs->ButtonOKClick();
    EXPECT_EQ(FormExport->ExportModel, 5);
    EXPECT_EQ(FormExport->ExportColSep, 2);
    EXPECT_TRUE(FormExport->ExportDateTime);
    EXPECT_TRUE(FormExport->ExportNumericDate);
    EXPECT_TRUE(FormExport->ExportLongNames);

    // Once Custom is stored, the dialog shows the owner's values rather than a preset's, so
    // changing the owner directly shows up when the dialog opens again.
    FormExport->ExportDateTime = false;
    EXPECT_EQ(showPrefs()->CheckDateTime->isChecked(), false) << "Custom shows the stored values";
}

TEST_F(PreferencesTest, AnInvalidFolderStopsOkOnTheFoldersPageWithTheEarlierStepsDone)
{
    const QString data = folder("data");
    auto prefs = showPrefs();
    prefs->EditBatWarning->setText("6.8");
    prefs->EditDataPath->setText(data);
    // This folder is never created, so the folder check refuses it.
    prefs->EditExportPath->setText(programFile("missing"));
    prefs->CheckBoxCalendar->setChecked(true);
    // OK applies its steps in order and stops at the folder check: the battery level and data
    // folder before it are applied, while the export folder and the calendar after it are not, and
    // the dialog stays open on the Folders page.
    prefs->ButtonOKClick();
    EXPECT_EQ(messages, QStringList{Text344});
    EXPECT_TRUE(prefs->isVisible());
    EXPECT_EQ(prefs->PagePrefs->currentIndex(), TFormPrefs::FoldersPage);
    EXPECT_FLOAT_EQ(MarlotModel->BatWarningLevel, 6.8f);
    EXPECT_EQ(FormDownload->DataFilePath, data);
    EXPECT_NE(FormExport->ExportPath, programFile("missing"));
    EXPECT_FALSE(FormMain->UseCalendar) << "the steps after the folders wait";

    QString rows;
    // Converting "lots" to a row count raises an error that this reporter receives; the calendar
    // step before it has already been applied, and the dialog stays open.
    platform::ui::Application::setExceptionReporterForTesting([&](const QString& text) { rows = text; });
    prefs->EditExportPath->setText(data);
    prefs->ComboRows->setCurrentText("lots");
    prefs->ButtonOKClick();
    EXPECT_EQ(rows, "'lots' is not a valid integer value");
    EXPECT_TRUE(FormMain->UseCalendar);
    EXPECT_TRUE(prefs->isVisible());
}

// A data folder changed here is at once the folder of the calendar and of the open dialogs.
TEST_F(PreferencesTest, ANewDataFolderTakesEffectAtOnce)
{
    // A folder name with a space in it.
    const QString data = folder("new data");
    auto prefs = showPrefs();
    prefs->EditDataPath->setText(data);
    prefs->ButtonOKClick();
    ASSERT_FALSE(prefs->isVisible());

    std::vector<platform::ui::DialogRequest> requests;
    // Each file dialog is recorded and answered as cancelled, so no file is chosen and only the
    // starting folders are checked.
    platform::ui::setDialogAnswererForTesting([&requests](const platform::ui::DialogRequest& request) {
        requests.push_back(request);
        return platform::ui::DialogAnswer{}; // cancelled
    });
    // With the calendar off, the export command asks for its file through the file dialog.
    FormMain->UseCalendar = false;
    FormMain->Export1Click();
    // A calendar form is made only for its Browse, then deleted and the global pointer cleared, so
    // no later code reaches a deleted form.
    FormCalendar = new TFormCalendar;
    FormCalendar->ButtonBrowseClick();
    delete FormCalendar;
    FormCalendar = nullptr;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Choose File to Export");
    EXPECT_EQ(requests[0].folder, data);
    EXPECT_EQ(requests[1].title, "Choose DAT File");
    EXPECT_EQ(requests[1].folder, data);
}

TEST_F(PreferencesTest, FolderBoxesLoseTrailingSlashesAndBrowseWithTheirTitles)
{
    auto prefs = showPrefs();
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"/data///", "/data"}, {"/", "/"}, {"///", "/"}, {"C:", "C:/"}, {"", ""}};
    for (const auto& c : cases) {
        prefs->EditDataPath->setText(c.typed);
        // Calls the exit handler directly, as leaving the box would.
        prefs->EditPathExit(prefs->EditDataPath);
        EXPECT_EQ(prefs->EditDataPath->text(), c.left) << c.typed;
    }

    QStringList titles;
    platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest& request) {
        titles << request.title;
        return platform::ui::DialogAnswer{};
    });
    // The default answer is not accepted, so each browse is cancelled and shows only its title.
    prefs->EditDataPath->setText("/kept");
    for (QPushButton* browse : {prefs->ButtonDataBrowse, prefs->ButtonExportBrowse, prefs->ButtonSetupBrowse, prefs->ButtonMarlotsBrowse})
        browse->click();
    EXPECT_EQ(titles, QStringList({"Choose Data File Folder", "Choose Export File Folder", "Choose Marlot Setup File Folder",
                                   "Choose Marlots File Folder"}));
    EXPECT_EQ(prefs->EditDataPath->text(), "/kept") << "a cancelled browse keeps the box";
}

TEST_F(PreferencesTest, AutomationPageRulesForClearAndRestartProgramCopyAndSetupFile)
{
    const QString other = folder("other setups");
    touch(other + "/warm.dss");
    auto prefs = showPrefs();
    // Unticking Auto Restart also unticks and disables Send Time, and it disables the setup file
    // box.
    prefs->CheckBoxSendTime->setChecked(true);
    prefs->CheckBoxAutoRestart->setChecked(false);
    EXPECT_FALSE(prefs->CheckBoxSendTime->isChecked() || prefs->CheckBoxSendTime->isEnabled());
    EXPECT_FALSE(prefs->EditSetupFile->isEnabled());
    prefs->CheckBoxAutoRunProg->setChecked(true);
    // setText goes past the key filter; the keys typed afterwards do not: the slash, colon and
    // backslash are dropped, which leaves "copyabc".
    prefs->EditCopyExport->setText("copy");
    prefs->CheckBoxCopyExport->setChecked(true);
    QTest::keyClicks(prefs->EditCopyExport, "/a:b\\c");
    EXPECT_EQ(prefs->EditCopyExport->text(), "copyabc");
    prefs->ButtonOKClick();
    EXPECT_FALSE(FormAuto->SendTime);
    EXPECT_FALSE(FormAuto->SendSetup);
    // The run-program box is ticked, but with no program name the owner keeps it off.
    EXPECT_FALSE(FormAuto->AutoRunProgram) << "an empty program box runs nothing";
    EXPECT_EQ(FormAuto->ExportCopyFilename, "copyabc");

    prefs = showPrefs();
    // Browsing for the setup file starts in the setup folder in use; the chosen file's folder goes
    // into the Folders page's setup box and only its name into the file box.
    platform::ui::setDialogAnswererForTesting([&](const platform::ui::DialogRequest& request) {
        EXPECT_EQ(request.folder, Core->SetupPath);
        platform::ui::DialogAnswer answer;
        answer.accepted = true;
        answer.path = other + "/warm.dss";
        return answer;
    });
    prefs->ButtonAutoBrowseClick();
    EXPECT_EQ(prefs->EditSetupPath->text(), other);
    EXPECT_EQ(prefs->EditSetupFile->text(), "warm.dss");

    const QString typedFolder = folder("typed");
    prefs->CheckBoxAutoRestart->setChecked(true);
    // A full path typed into the file box is split on OK: its folder becomes SetupPath, overriding
    // the Folders page, and its name becomes SetupFile.
    prefs->EditSetupFile->setText(typedFolder + "/new.dss");
    prefs->CheckBoxSendSetup->setChecked(true);
    prefs->ButtonOKClick();
    EXPECT_EQ(Core->SetupPath, typedFolder) << "a folder typed with the file wins over the Folders page";
    EXPECT_EQ(FormAuto->SetupFile, "new.dss");
    // new.dss does not exist, so OK warns but still stores the choice.
    EXPECT_EQ(messages, QStringList{Text353});

    messages.clear();
    prefs = showPrefs();
    // With the box empty and Send Setup ticked, OK warns, unticks Send Setup and keeps the stored
    // setup file.
    prefs->EditSetupFile->clear();
    prefs->CheckBoxSendSetup->setChecked(true);
    prefs->ButtonOKClick();
    EXPECT_EQ(messages, QStringList{Text351});
    EXPECT_FALSE(FormAuto->SendSetup);
    EXPECT_EQ(FormAuto->SetupFile, "new.dss") << "an empty box keeps the setup file";
}

TEST_F(PreferencesTest, BatteryLevelIsReadWithEitherSeparatorAndChecked)
{
    // A German default locale, where the decimal separator is a comma, so the level is shown as
    // "6,0".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto prefs = showPrefs();
    EXPECT_EQ(prefs->EditBatWarning->text(), "6,0");
    prefs->EditBatWarning->clear();
    // Only digits and a separator pass the filter, so the semicolon and the letter are dropped.
    QTest::keyClicks(prefs->EditBatWarning, "7;,5a");
    EXPECT_EQ(prefs->EditBatWarning->text(), "7,5");
    EXPECT_TRUE(prefs->CheckBoxBatWarn->isChecked()) << "typing a level switches the warning on";
    prefs->ButtonOKClick();
    EXPECT_FLOAT_EQ(MarlotModel->BatWarningLevel, 7.5f);

    // "6.5" is read with a dot even under the German locale. "9.5" is above nominal: the dialog
    // warns but stores it and closes. An empty box with the warning off stores 6.0 in place of the
    // 9.5 from the case before. "x" with the warning on is refused, the dialog stays open and the
    // 6.0 remains.
    const struct {
        const char* typed;
        bool warn;
        QStringList shown;
        float level;
        bool closes;
    } cases[] = {
        {"6.5", true, {}, 6.5f, true},
        {"9.5", true, {Text340}, 9.5f, true},
        {"", false, {}, 6.0f, true},
        {"x", true, {Text350}, 6.0f, false},
    };
    for (const auto& c : cases) {
        messages.clear();
        prefs = showPrefs();
        prefs->EditBatWarning->setText(c.typed);
        prefs->CheckBoxBatWarn->setChecked(c.warn);
        prefs->ButtonOKClick();
        EXPECT_EQ(messages, c.shown) << c.typed;
        EXPECT_FLOAT_EQ(MarlotModel->BatWarningLevel, c.level) << c.typed;
        EXPECT_EQ(prefs->result() == QDialog::Accepted, c.closes) << c.typed;
    }
}

TEST_F(PreferencesTest, LanguageDebugWindowAndMeterSoundFollowTheirBoxes)
{
    auto prefs = showPrefs();
    // The language table cannot be loaded, so the language stays at index 0 and OK reports it.
    chooseItem(prefs->ComboBoxLanguage, 1);
    prefs->CheckBoxCommsDebug->setChecked(true);
    prefs->EditAlarmSound->clear();
    prefs->CheckBoxAlarmSound->setChecked(true);
    prefs->ButtonOKClick();
    EXPECT_EQ(messages.last(), Text349) << "there is no French table in the program folder";
    EXPECT_EQ(Langs->languageIndex(), 0);
    // Ticking the debug box shows the debug window at once; a ticked sound box with no sound file
    // leaves the sound off.
    EXPECT_TRUE(FormDebug->isVisible());
    EXPECT_FALSE(FormMetering->MakeSoundDuringAlarm) << "no sound without a sound file";

    messages.clear();
    // The reopened dialog shows the debug box ticked, and unticking it hides the window.
    prefs = showPrefs();
    EXPECT_TRUE(prefs->CheckBoxCommsDebug->isChecked());
    prefs->CheckBoxCommsDebug->setChecked(false);
    prefs->ButtonOKClick();
    EXPECT_FALSE(FormDebug->isVisible());
    EXPECT_FALSE(messages.contains(Text349)) << "the language was not changed this time";
}

// On a fresh install the export works with what the Export page shows before anyone confirms it.
TEST_F(PreferencesTest, AFreshInstallExportsWhatTheExportPageShows)
{
    // Ending the program and clearing its key starts it over as a fresh install with no stored
    // settings.
    tearDownProgram();
    core_testing::clearKestrumKey();
    makeProgram();
    auto prefs = showPrefs();
    EXPECT_EQ(prefs->ComboExport->currentText(), "Excel");
    EXPECT_EQ(prefs->ComboColSep->currentIndex(), FormExport->ExportColSep);
    EXPECT_EQ(prefs->CheckDateTime->isChecked(), FormExport->ExportDateTime);
    EXPECT_EQ(prefs->CheckNumericDate->isChecked(), FormExport->ExportNumericDate);
    EXPECT_EQ(prefs->CheckLongNames->isChecked(), FormExport->ExportLongNames);
}

// Enter in a folder box takes the folder as leaving the box would: without its trailing separator.
TEST_F(PreferencesTest, EnterInAFolderBoxTakesTheFolderAsLeavingTheBoxWould)
{
    const QString exports = folder("exports");
    auto prefs = showPrefs();
    // The window is made active and waited on, so the Return key reaches the focused folder box.
    prefs->PagePrefs->setCurrentIndex(TFormPrefs::FoldersPage);
    prefs->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prefs.get()));
    prefs->EditExportPath->setFocus();
    // Trailing separators are typed so the test can see them removed before OK stores the folder.
    prefs->EditExportPath->setText(exports + "//");
    QTest::keyClick(prefs->EditExportPath, Qt::Key_Return);
    EXPECT_EQ(prefs->result(), QDialog::Accepted) << messages.join('\n').toStdString();
    EXPECT_EQ(FormExport->ExportPath, exports);
}

// A language whose table cannot be loaded is refused in front of Preferences, which then closes; the program
// goes on in English.
TEST_F(PreferencesTest, ARefusedLanguageIsToldBeforePreferencesClosesAndEnglishStays)
{
    auto prefs = showPrefs();
    QStringList told;
    // Each message is tagged with whether Preferences is still visible, which shows the language
    // is refused before the dialog closes.
    TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int) {
        told << (prefs->isVisible() ? QStringLiteral("over Preferences: ") : QString()) + text;
        return MsgBoxStyle::IDOK;
    });
    // The language loader's own error then goes to the same answerer as the dialog's message.
    Langs->setErrorReporter([](const QString& text) { MsgBox->Show(text, MsgBoxStyle::MB_ICONERROR); }); // as at start-up
    chooseItem(prefs->ComboBoxLanguage, 1);
    prefs->ButtonOKClick();
    // The loader's error comes first and the missing-resource message second, both while the
    // dialog is still visible; the dialog then closes as accepted and English stays.
    EXPECT_EQ(told, QStringList({"over Preferences: LoadLibrary Error: 126", "over Preferences: " + Text349}));
    EXPECT_EQ(prefs->result(), QDialog::Accepted);
    EXPECT_EQ(Langs->languageIndex(), 0);
}

TEST_F(PreferencesTest, OwnersReadTheirStoredOptionsWhenMade)
{
    tearDownProgram();
    core_testing::clearKestrumKey();
    // These settings are written before makeProgram, so the owners read them as they are made.
    writeSetting("AutoRunProgram", 1);
    writeSetting("CopyExportedFile", 1);
    writeSetting("ExportCopyFilename", QString("copy.txt"));
    writeSetting("MakeSoundDuringAlarm", 1);
    writeSetting("ResetPulse", 1);
    writeSetting("SetupFile", QString("stored.dss"));
    makeProgram();
    // AutoRunProgram and MakeSoundDuringAlarm are stored on, but without a stored program name or
    // sound file both start off; CopyExportedFile, which has a stored name, starts on.
    EXPECT_FALSE(FormAuto->AutoRunProgram) << "no program name stored";
    EXPECT_TRUE(FormAuto->CopyExportedFile);
    EXPECT_FALSE(FormMetering->MakeSoundDuringAlarm) << "no sound stored";
    EXPECT_TRUE(FormMetering->ResetPulse && FormMeterGraph->ResetPulse);
    EXPECT_EQ(FormMain->EditSetupFile->text(), "stored.dss");
}

} // namespace
