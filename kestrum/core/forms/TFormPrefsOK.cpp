// OK of the preferences: every value goes back into its owner, step by step. A step that stops leaves the
// steps before it done and the dialog open for correction.

#include "TFormMain.h"
#include "TFormPassword.h"
#include "TFormPrefs.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "platform/ui/Application.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTimer>
#include <functional>

namespace {

using namespace MsgBoxStyle;

constexpr int TextBatteryAboveNominal = 340;
constexpr int TextInvalidDataFolder = 343;
constexpr int TextInvalidExportFolder = 344;
constexpr int TextInvalidSetupFolder = 345;
constexpr int TextInvalidMarlotsFolder = 346;
constexpr int TextRestartForLanguage = 348;
constexpr int TextLanguageNotLoaded = 349;
constexpr int TextInvalidBatteryLevel = 350;
constexpr int TextNoSetupFileChosen = 351;
constexpr int TextSetupFileMissing = 353;

constexpr double DefaultBatteryLevel = 6.0;
constexpr double NominalBatteryVolts = 9.0;
constexpr int ShortestMeterTickMs = 50;

void showMessage(int textId, int icon) { MsgBox->Show(langText(textId), icon); }

// A decimal number with "." or the locale's decimal separator.
std::optional<double> readDecimal(const QString& text)
{
    QString plain = text.trimmed();
    plain.replace(QLocale().decimalPoint(), QStringLiteral("."));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

int spinValue(platform::ui::SpinEdit* spin)
{
    spin->interpretText(); // typed text is brought into range, also when Enter was pressed inside the box
    return spin->value();
}

} // namespace

void TFormPrefs::ButtonOKClick()
{
    if (!TakeBatteryLevel())
        return;
    TakeProtection();
    if (!TakeFolders())
        return;
    FormMain->UseCalendar = CheckBoxCalendar->isChecked();
    TakeAutomatedContact();
    if (!FormMain->PanelAutomated->isHidden())
        FormMain->RadioAutomatedClick();
    if (!TakeExportSettings())
        return;
    TakeTiming();
    FormDownload->SuggestDownloadFilename = CheckBoxAutoFilename->isChecked();
    FormDownload->MergeAllRuns = CheckBoxMerge->isChecked();
    Core->PromptForRunText = CheckBoxRunText->isChecked();
    FormExport->AutoExport = CheckBoxAutoExport->isChecked();
    Core->KeepAsleep = CheckBoxKeepAsleep->isChecked();
    TakeMeterWindow();
    FormMain->MeterOpen = static_cast<std::uint8_t>(ComboBoxChooseMeter->currentIndex());
    Core->Confirmations = CheckBoxConfirmations->isChecked();
    TakeDebugWindow();
    FormMetering->PauseMetering = CheckBoxPauseMeteringDuringDownload->isChecked();
    TakeSetupFile();
    FormMain->EditSetupFile->setText(FormAuto->SetupFile);
    CopyTemplateOut();
    StoreSettings();
    // The language's messages show in front of the dialog: once it is hidden a box has no window to stand
    // before, and may wait behind the main window.
    TakeLanguage();
    accept();
}

// Without a number the level is 6 V, unless the warning is on, which needs one.
bool TFormPrefs::TakeBatteryLevel()
{
    double level = DefaultBatteryLevel;
    if (const std::optional<double> typed = readDecimal(EditBatWarning->text())) {
        level = *typed;
    } else if (CheckBoxBatWarn->isChecked()) {
        showMessage(TextInvalidBatteryLevel, MB_ICONERROR);
        return false;
    }
    if (level > NominalBatteryVolts)
        showMessage(TextBatteryAboveNominal, MB_ICONWARNING);
    MarlotModel->BatWarningLevel = float(level);
    MarlotModel->CheckBatVolts = CheckBoxBatWarn->isChecked() ? 1 : 0;
    return true;
}

// Switching the lock on needs a new password, switching it off the current one.
void TFormPrefs::TakeProtection()
{
    std::uint8_t& state = FormPassword->ProtectionState;
    if (CheckBoxPassword->isChecked() && state == TFormPassword::LockOff) {
        if (FormPassword->SetNewProtectionPassword())
            state = TFormPassword::Locked;
    } else if (!CheckBoxPassword->isChecked() && state > TFormPassword::LockOff) {
        if (FormPassword->AskProtectionPassword())
            state = TFormPassword::LockOff;
    }
}

bool TFormPrefs::TakeFolders()
{
    const auto into = [](QString& owner) { return [&owner](const QString& folder) { owner = folder; }; };
    const struct {
        QLineEdit* box;
        std::function<void(const QString&)> take;
        int invalidTextId;
    } folders[] = {
        {EditDataPath, [](const QString& folder) { FormDownload->SetDataFilePath(folder); }, TextInvalidDataFolder},
        {EditExportPath, into(FormExport->ExportPath), TextInvalidExportFolder},
        {EditMarlotsPath, into(Core->MarlotsPath), TextInvalidMarlotsFolder},
        {EditSetupPath, into(Core->SetupPath), TextInvalidSetupFolder},
    };
    for (const auto& folder : folders) {
        if (!FolderExists(folder.box->text())) {
            showMessage(folder.invalidTextId, MB_ICONWARNING);
            PagePrefs->setCurrentIndex(FoldersPage);
            folder.box->setFocus();
            return false;
        }
        folder.take(folder.box->text());
    }
    return true;
}

// A program or copy without its name is not wanted.
void TFormPrefs::TakeAutomatedContact()
{
    FormAuto->SendSetup = CheckBoxSendSetup->isChecked();
    FormAuto->CreateAutoLog = CheckBoxLogAuto->isChecked();
    FormAuto->AutoAllRuns = CheckBoxAutoAllRuns->isChecked();
    FormAuto->AutoRestart = CheckBoxAutoRestart->isChecked();
    FormAuto->SendTime = CheckBoxSendTime->isChecked();
    FormAuto->AutoRunProgramFilename = EditProgToRun->text();
    FormAuto->AutoRunProgram = CheckBoxAutoRunProg->isChecked() && !EditProgToRun->text().isEmpty();
    FormAuto->ExportCopyFilename = EditCopyExport->text();
    FormAuto->CopyExportedFile = CheckBoxCopyExport->isChecked() && !EditCopyExport->text().isEmpty();
}

// Rows that are no whole number stop here, as the class library's conversion error would.
bool TFormPrefs::TakeExportSettings()
{
    bool isNumber = false;
    const int rows = ComboRows->currentText().trimmed().toInt(&isNumber);
    if (!isNumber) {
        platform::ui::Application::showException(
            QStringLiteral("'%1' is not a valid integer value").arg(ComboRows->currentText()));
        return false;
    }
    ExportSettings& settings = *FormExport;
    settings.ExportModel = ComboExport->currentIndex();
    settings.ExportRowsInFile = rows;
    settings.ExportFileAmal = CheckFileAmal->isChecked();
    settings.ExportElapsedTime = CheckElapsedTime->isChecked();
    settings.OpenExcel = CheckBoxOpenExcel->isChecked();
    settings.ExportLongNames = CheckLongNames->isChecked();
    settings.ExportSavePrompt = CheckModelPrompt->isChecked();
    settings.ExportColSep = ComboColSep->currentIndex();
    settings.ExportDateTime = CheckDateTime->isChecked();
    settings.ExportNumericDate = CheckNumericDate->isChecked();
    return true;
}

// A meter interval below one second still lets the logger answer between requests.
void TFormPrefs::TakeTiming()
{
    MarlotModel->RefreshTimer->setInterval(spinValue(CSpinEditRefreshTimer) * 1000);
    const int meterSeconds = spinValue(CSpinEditMeterTimer);
    FormMain->MeterTimer->setInterval(meterSeconds < 1 ? ShortestMeterTickMs : meterSeconds * 1000);
    LinkSettings& link = FormComms->Link.Settings;
    link.WakeUpRetries = uint32_t(spinValue(CSpinEditWakeUpRetries));
    link.CommandRetries = uint32_t(spinValue(CSpinEditCommandRetries));
    link.MultiBlocks = uint32_t(spinValue(CSpinEditMultiBlocks));
    link.NormalTimeout = uint32_t(spinValue(CSpinEditNormalTimeout));
    link.ModemTimeout = uint32_t(spinValue(CSpinEditModemTimeout));
    link.NetworkRecoveryTime = uint32_t(spinValue(CSpinEditNetworkRecoveryTime));
}

// Without a sound file there is no alarm sound.
void TFormPrefs::TakeMeterWindow()
{
    FormMetering->ResetPulse = CheckBoxResetPulse->isChecked();
    FormMeterGraph->ResetPulse = CheckBoxResetPulse->isChecked();
    FormMetering->InvertEvent = CheckBoxInvertEventMeter->isChecked();
    FormMetering->LogValues = CheckBoxLogMetering->isChecked();
    FormMetering->AlarmSound = EditAlarmSound->text();
    FormMetering->CloseAlarmSound();
    FormMetering->MetersGrouped = CheckBoxMeterGroups->isChecked();
    if (EditAlarmSound->text().isEmpty()) {
        FormMetering->MakeSoundDuringAlarm = false;
    } else {
        FormMetering->MakeSoundDuringAlarm = CheckBoxAlarmSound->isChecked();
        FormMetering->OpenAlarmSound();
    }
}

void TFormPrefs::TakeDebugWindow()
{
    if (CheckBoxCommsDebug->isChecked()) {
        if (!FormDebug->isVisible())
            platform::ui::bringForward(*FormDebug);
    } else if (FormDebug->isVisible()) {
        FormDebug->close();
    }
}

// A folder typed with the setup file moves the folder of setup files, whatever the Folders page said.
void TFormPrefs::TakeSetupFile()
{
    QString folder;
    QString name;
    SplitPath(EditSetupFile->text(), &folder, &name);
    if (name.isEmpty()) {
        if (FormAuto->SendSetup)
            showMessage(TextNoSetupFileChosen, MB_ICONWARNING);
        FormAuto->SendSetup = false;
        return;
    }
    FormAuto->SetupFile = name;
    if (!folder.isEmpty())
        Core->SetupPath = folder;
    if (FormAuto->SendSetup && !QFileInfo(JoinPath(Core->SetupPath, name)).isFile())
        showMessage(TextSetupFileMissing, MB_ICONWARNING);
}

// What OK changed reaches the store now, in one write, so that a program ended by the system or a crash keeps
// it. A store that cannot be written is told; the user may make room and try again, or go on with the
// preferences in force until the program ends (which tries once more).
void TFormPrefs::StoreSettings()
{
    const auto writeAll = [] {
        Core->WriteSettings();
        MarlotModel->WriteRegistryValues();
        FormPassword->SaveProtectionState();
        FormMain->WriteSettings();
        FormAuto->WriteAutoContactSettings();
        FormExport->WriteExportSettings();
        FormComms->Link.Settings.Write();
        FormDownload->WriteSettings();
        FormMetering->WriteSettings(true);
        FormMeterGraph->writeResetPulse();
    };
    settingswrite::storeOrAsk(writeAll, QStringLiteral("The new preferences apply until Kestrum ends."));
}

// The new language takes effect at the next start.
void TFormPrefs::TakeLanguage()
{
    if (!languageChanged_)
        return;
    const bool loaded = Langs->SetLanguage(ComboBoxLanguage->currentIndex());
    showMessage(loaded ? TextRestartForLanguage : TextLanguageNotLoaded, MB_ICONWARNING);
}
