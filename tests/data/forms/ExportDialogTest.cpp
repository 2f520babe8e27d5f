#include "DataFormsFixture.h"
#include "ModalDriver.h"
#include "PalixStandIn.h"
#include "ExportCall.h"
#include "FileSizeLimit.h"
#include "SampleFiles.h"
#include "TestEnvironment.h"
#include "kestrum/data/ExportArguments.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "platform/DayTime.h"
#include "platform/SharedLibrary.h"

#include <QFileInfo>
#include <QLabel>
#include <QCoreApplication>
#include <QProgressBar>
#include <cerrno>

namespace {

// Two handles live for the whole process, one for "PalixEnergy.dll" and one for every other name.
// Each is loaded on first use, so the search folder set at that moment decides which library it
// holds.
void* standInSymbol(const char* libraryName, const char* name)
{
    static platform::SharedLibrary palix;
    static platform::SharedLibrary energy;
    platform::SharedLibrary& library = QString::fromLatin1(libraryName) == "PalixEnergy.dll" ? energy : palix;
    if (!library.isLoaded())
        library.load(QString::fromLatin1(libraryName));
    return library.symbol(name);
}

const StandInCall& lastStandInCall(const char* libraryName = "Palix1000.dll")
{
    return *reinterpret_cast<const StandInCall* (*)()>(standInSymbol(libraryName, "StandInLastCall"))();
}

void standInHoldAt(int progress)
{
    reinterpret_cast<void (*)(int)>(standInSymbol("Palix1000.dll", "StandInHoldAt"))(progress);
}

class ExportDialogTest : public DataFormsFixture {
protected:
    // The default name "cold.dat" is why the exports below write files starting with "cold".
    QString source(const datbuilder::DatFile& file, const QString& name = "cold.dat")
    {
        return writeDat(testing_env::tempDir() + "/sources", name, file);
    }
    // A fresh folder each time, so a comparison of folder contents sees only this export's files.
    void exportInto(const QString& folder) { FormExport->ExportPath = export_files::freshFolder(folder); }
};

} // namespace

// The dialog's export and a direct call of the library with the mapped arguments write the same files.
TEST_F(ExportDialogTest, GivenFileWritesWhatADirectCallWrites)
{
    // settings adjusts the dialog's settings from their defaults, and file is the sample source.
    struct Case {
        const char* name;
        std::function<void(ExportSettings&)> settings;
        datbuilder::DatFile file;
    };
    const std::vector<Case> cases = {
        {"defaults", [](ExportSettings&) {}, sample_files::coldStoreFile()},
        {"long names, tabs, one column, runs apart",
         [](ExportSettings& s) {
             s.ExportLongNames = true;
             s.ExportColSep = 0;
             s.ExportDateTime = false;
             s.ExportElapsedTime = true;
             s.ExportRowsInFile = 2;
         },
         sample_files::multiRunFile({3, 2})},
        {"csv, one file, text dates", [](ExportSettings& s) {
             s.ExportModel = 4;
             s.ExportFileAmal = true;
             s.ExportNumericDate = false;
         },
         sample_files::multiRunFile({2, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = source(c.file);
        // The dialog is itself an ExportSettings, so the case sets the values its export will
        // read.
        c.settings(*FormExport);
        exportInto("dialog");
        startGivenFile(src);
        // Mode 3 takes its source from the open dialog's folder and name, without asking.
        ASSERT_TRUE(waitForExports());
        EXPECT_TRUE(FormExport->Success) << FormExport->ResultText.toStdString();
        EXPECT_EQ(FormExport->LabelAction->text(), "Finished");
        // A successful given-file export closes the dialog.
        EXPECT_FALSE(FormExport->isVisible());

        // Mapped from the dialog's settings, so the direct call gets the arguments the export
        // thread used.
        const ExportArguments mapped = MapExportArguments(*FormExport, 0, QLocale());
        const QString direct = export_files::freshFolder("direct");
        // "/cold" is the source name without ".dat", the same prefix the dialog hands the library.
        ASSERT_EQ(directCall(mapped, src, direct + "/cold").run(), 0);
        EXPECT_EQ(export_files::contents(direct), export_files::contents(FormExport->ExportPath));
        *static_cast<ExportSettings*>(FormExport) = ExportSettings();
    }
    // Messages from all the cases collect here; a successful given-file export shows none.
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
}

TEST_F(ExportDialogTest, ResultMessagesByModeAndFailure)
{
    const QString good = source(sample_files::coldStoreFile());
    QByteArray notJ = sample_files::coldStoreFile().bytes();
    // A first byte other than 'J' makes the library return the unknown-type code, whose text is
    // expected below.
    notJ[0] = 'X';
    const QString bad = writeFile(testing_env::tempDir() + "/sources", "bad.dat", notJ);
    exportInto("messages");

    // An export after a download takes its source from the download form's last saved file.
    FormDownload->SaveDialogFileName = good;
    FormExport->StartExport(TFormExport::ExportAfterDownload);
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Download and Export Completed"});

    messages.clear();
    startGivenFile(bad);
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Export error occurred: Unknown Marlot type (First byte is not a 'J')"});

    messages.clear();
    // An empty file exists, so the error is about reading the header, not about finding the file.
    startGivenFile(writeFile(testing_env::tempDir() + "/sources", "empty.dat", QByteArray()));
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Export error occurred: Can't read in the main header"})
        << "an empty file is there but is no DAT file";

    messages.clear();
    // The search folder is pointed at an empty folder, so loading the library fails and the
    // message names it.
    platform::SharedLibrary::setSearchDirForTesting(export_files::freshFolder("no-library"));
    startGivenFile(good);
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Export error occurred: Cannot find Palix1000.dll"});

    messages.clear();
    datbuilder::DatFile energy = sample_files::coldStoreFile();
    // Logger type 'E' routes the export to the energy library. The search folder is still the
    // empty one, so that library is the one reported missing.
    energy.loggerType = 'E';
    startGivenFile(source(energy, "energy.dat"));
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Export error occurred: Cannot find libPalixEnergy.so"})
        << "an energy logger's file needs its own library, which is the one missing";

    messages.clear();
    // This path has no file, which gives the library's not-found code.
    startGivenFile(testing_env::tempDir() + "/sources/missing.dat");
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Export error occurred: Can't find DAT file"});
}

// Mode 0 asks for the source in the open dialog, which starts at the download's last file, and opens the first
// exported file in the desktop's application; without OpenExcel it says the export completed.
TEST_F(ExportDialogTest, UserExportOpensTheFirstExportedFile)
{
    const QString src = source(sample_files::multiRunFile({2, 2}), "two runs.dat");
    FormDownload->SaveDialogFileName = src;
    exportInto("user");
    FormExport->OpenExcel = true;
    FormExport->ExportLongNames = true;
    // A single accepted answer naming the source, for the open dialog.
    dialogAnswers.push_back({true, src, {}, 0});
    FormExport->StartExport(TFormExport::ExportChosenByUser);
    ASSERT_TRUE(waitForExports());

    // Only the open dialog was asked, and it starts at the folder and name of the download's last
    // file.
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].folder, testing_env::tempDir() + "/sources");
    EXPECT_EQ(dialogRequests[0].fileName, "two runs.dat");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kind, platform::LaunchRequest::Document);
    // With long names, the two runs give the run and page numbers in the name.
    EXPECT_EQ(launches[0].target, FormExport->ExportPath + "/two runs 001 (Readings) Page 001.txt");
    EXPECT_TRUE(QFileInfo::exists(launches[0].target));
    EXPECT_TRUE(messages.isEmpty());

    FormExport->OpenExcel = false;
    dialogAnswers.push_back({true, src, {}, 0});
    FormExport->StartExport(TFormExport::ExportChosenByUser);
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(messages, QStringList{"Export Completed"});

    messages.clear();
    // The queue is empty, so the dialog is cancelled and no export starts.
    FormExport->StartExport(TFormExport::ExportChosenByUser); // the open dialog cancelled
    EXPECT_FALSE(FormExport->Exporting());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ExportDialogTest, SavePromptChoosesTheDestinationAndCopyFindsItsFirstFile)
{
    const QString src = source(sample_files::coldStoreFile());
    FormDownload->SaveDialogFileName = src;
    exportInto("prompt");
    const QString elsewhere = export_files::freshFolder("prompt-chosen");
    // With this set, an export after a download first asks for the destination in the save dialog.
    FormExport->ExportSavePrompt = true;
    // The chosen "RUN.A" loses its extension, so the first file becomes "RUN.x01".
    dialogAnswers.push_back({true, elsewhere + "/RUN.A", {}, 0});
    FormExport->StartExport(TFormExport::ExportAfterDownload);
    ASSERT_TRUE(waitForExports());
    ASSERT_EQ(dialogRequests.size(), 1u);
    EXPECT_EQ(dialogRequests[0].title, "Save Exported File As");
    EXPECT_EQ(dialogRequests[0].folder, FormExport->ExportPath);
    EXPECT_EQ(dialogRequests[0].fileName, "cold");
    EXPECT_EQ(dialogRequests[0].filter, "Exported for Excel (*.x00)");
    EXPECT_EQ(FormExport->FirstExportedFile(), elsewhere + "/RUN.x01");

    QString failure;
    // The copy lands in ExportPath under the given path's file name, as the next check shows.
    EXPECT_TRUE(FormExport->CopyExportedFile("/anywhere/copy.x01", &failure));
    EXPECT_EQ(export_files::read(export_files::path(FormExport->ExportPath, "copy.x01")),
              export_files::read(export_files::path(elsewhere, "RUN.x01")));
    // This points at a file that was never written, so the copy fails and fills in the failure
    // text.
    FormExport->SaveDialogFileName = elsewhere + "/never.x";
    EXPECT_FALSE(FormExport->CopyExportedFile("copy2.x01", &failure));
    EXPECT_FALSE(failure.isEmpty());
}

// Folder and file names in any script export, chosen in the save dialog; a folder that is not there is named
// with the system's reason, as the run-text file, the first one written, fails.
TEST_F(ExportDialogTest, AFolderAndNameInAnyScriptExportOrTheFailureIsNamed)
{
    const QString src = source(sample_files::coldStoreFile());
    exportInto("scripts");
    // Folder and file names mix scripts to check that paths pass to the library and back intact.
    const QString folder = export_files::freshFolder(QStringLiteral("日本_Экспорт_κρύα"));
    FormExport->ExportSavePrompt = true;
    // The second folder does not exist, so the run-text file fails first, and its path and ENOENT
    // reason are added to the message.
    const struct {
        QString folder;
        QString message;
    } cases[] = {
        {folder, "Export Completed"},
        {folder + QStringLiteral("/Фото_写真"),
         "Export error occurred: Exported filename invalid\n\"" + folder
             + QStringLiteral("/Фото_写真/Größe_µ°C_日本_データ.txt\": ") + qt_error_string(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        messages.clear();
        // Two answers are needed per export: the open dialog takes the source, and the save dialog
        // takes the destination.
        dialogAnswers.push_back({true, src, {}, 0});
        dialogAnswers.push_back({true, c.folder + QStringLiteral("/Größe_µ°C_日本_データ"), {}, 0});
        FormExport->StartExport(TFormExport::ExportChosenByUser);
        ASSERT_TRUE(waitForExports());
        EXPECT_EQ(messages, QStringList{c.message});
    }
    // Only the existing folder received files.
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Größe_µ°C_日本_データ.x01")));
}

// An export onto a full disk keeps the library's text and adds the file it could not write with the system's
// reason; no file of the run is left.
TEST_F(ExportDialogTest, AFullDiskIsToldWithTheFileAndTheReason)
{
    const QString src = source(sample_files::coldStoreFile());
    exportInto("full");
    {
        // Limits file size while it is in scope, so the library's writes fail with EFBIG.
        const FileSizeLimit disk{4};
        startGivenFile(src);
        ASSERT_TRUE(waitForExports());
    }
    // Code 12's text is followed by the quoted path of "cold.x00" and the system's reason.
    EXPECT_EQ(messages, QStringList{"Export error occurred: " + ExportResultText(12) + "\n\"" + FormExport->ExportPath
                                    + "/cold.x00\": " + qt_error_string(EFBIG)});
    // Nothing is left behind, not even the partly written file.
    EXPECT_TRUE(export_files::contents(FormExport->ExportPath).empty());
}

TEST_F(ExportDialogTest, CancelShowsNothingAndLeavesNoPartialFile)
{
    // 200000 readings keep the export running long enough for the cancel to arrive during it.
    const QString src = source(sample_files::multiRunFile({200000}), "large.dat");
    exportInto("cancel");
    startGivenFile(src);
    // startGivenFile returns while the thread still runs, with the dialog shown.
    ASSERT_TRUE(FormExport->Exporting());
    EXPECT_TRUE(FormExport->isVisible());
    FormExport->ButtonCancelClick();
    ASSERT_TRUE(waitForExports());
    EXPECT_TRUE(FormExport->Cancelled);
    EXPECT_FALSE(FormExport->isVisible());
    EXPECT_TRUE(messages.isEmpty());
    // A cancel shows no message and removes any partial output.
    EXPECT_TRUE(export_files::contents(FormExport->ExportPath).empty());
}

// The library keeps global state: a second request waits for the first export and then runs.
TEST_F(ExportDialogTest, RequestsDuringAnExportRunInTurn)
{
    // The first source is large, so it is still exporting when the second request arrives.
    const QString first = source(sample_files::multiRunFile({20000}), "first.dat");
    const QString second = source(sample_files::coldStoreFile(), "second.dat");
    exportInto("queue");
    startGivenFile(first);
    startGivenFile(second);
    // The second request does not replace the running export's source.
    EXPECT_EQ(FormExport->LabelDataFile->text(), first);
    bool firstDoneWhenSecondStarted = false;
    // When the label switches to the second source, the first's output must already exist, which
    // shows that the two exports ran one after the other.
    ASSERT_TRUE(testing_env::spinUntil([&] {
        if (FormExport->LabelDataFile->text() == second) {
            firstDoneWhenSecondStarted = QFileInfo::exists(FormExport->ExportPath + "/first.x01");
            return true;
        }
        return false;
    }));
    ASSERT_TRUE(waitForExports());
    EXPECT_TRUE(firstDoneWhenSecondStarted);
    EXPECT_TRUE(QFileInfo::exists(FormExport->ExportPath + "/second.x01"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ExportDialogTest, SettingsBecomeTheLibrarysArguments)
{
    useStandIn();
    struct Case {
        const char* name;
        QLocale locale;
        std::function<void(ExportSettings&)> settings;
        char letter, dateFormat;
        int lines, modeBits;
        char separator, decimal;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Defaults give 'x', 8000 lines and a tab. ColSep 2 gives a space and 7 gives a tab, as 0
    // does. Rows 0 gives 0 lines per file.
    const std::vector<Case> cases = {
        {"defaults", us, [](ExportSettings&) {}, 'x', 1, 8000, 0b00100, '\t', '.'},
        {"Lotus, blank, all bits", QLocale(QLocale::German, QLocale::Germany),
         [](ExportSettings& s) {
             s.ExportModel = 1;
             s.ExportColSep = 2;
             s.ExportFileAmal = s.ExportElapsedTime = s.ExportLongNames = true;
             s.ExportDateTime = false;
             s.ExportRowsInFile = 0;
         },
         'l', 0, 0, 0b01111, ' ', ','},
        {"Dunmere, tab", QLocale(QLocale::Swedish, QLocale::Sweden),
         [](ExportSettings& s) {
             s.ExportModel = 3;
             s.ExportColSep = 7;
         },
         's', 2, 8000, 0b10100, '\t', ','},
        {"CSV, text dates", us,
         [](ExportSettings& s) {
             s.ExportModel = 4;
             s.ExportNumericDate = false;
         },
         'c', 3, 8000, 0b00100, '\t', '.'},
        {"customised", us, [](ExportSettings& s) { s.ExportModel = 5; }, 'z', 1, 8000, 0b00100, '\t', '.'},
    };
    const QString src = source(sample_files::coldStoreFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The export maps with the default locale, so each case's locale decides the date order
        // and decimal separator, such as German giving 0 and ','.
        QLocale::setDefault(c.locale);
        *static_cast<ExportSettings*>(FormExport) = ExportSettings();
        exportInto("stand-in");
        c.settings(*FormExport);
        startGivenFile(src);
        ASSERT_TRUE(waitForExports());
        const StandInCall& call = lastStandInCall();
        // The source is passed as written, and the destination is the export folder plus the
        // prefix "/cold".
        EXPECT_EQ(call.source, src.toStdString());
        EXPECT_EQ(call.destination, (FormExport->ExportPath + "/cold").toStdString());
        EXPECT_EQ(call.typeLetter, c.letter);
        EXPECT_EQ(call.language, 0);
        EXPECT_EQ(call.dateFormat, c.dateFormat);
        EXPECT_EQ(call.linesPerFile, c.lines);
        EXPECT_EQ(call.modeBits, c.modeBits);
        EXPECT_EQ(call.reserved, 0);
        EXPECT_EQ(call.separator, c.separator);
        EXPECT_TRUE(call.buffersGiven);
        EXPECT_EQ(call.decimalSeparator, c.decimal);
        EXPECT_FALSE(call.customPrefixGiven);
        EXPECT_EQ(call.customLines, 0);
    }

    datbuilder::DatFile energy = sample_files::coldStoreFile();
    energy.loggerType = 'E';
    startGivenFile(source(energy, "energy.dat"));
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(lastStandInCall("PalixEnergy.dll").library, "PalixEnergy");
    EXPECT_EQ(lastStandInCall("PalixEnergy.dll").source, (testing_env::tempDir() + "/sources/energy.dat").toStdString());
}

// Progress and the time remaining come from the thread's buffers; a tick after the end does nothing.
TEST_F(ExportDialogTest, TimeRemainingFromTheFirstProgress)
{
    useStandIn();
    standInHoldAt(2500);
    // A fixed clock that the test advances by hand, so the remaining time does not depend on real
    // time.
    platform::DayTime clock = platform::encodeDate(2024, 6, 1);
    platform::setClockForTesting([&clock] { return clock; });
    startGivenFile(source(sample_files::coldStoreFile()));
    // The progress timer is fired by hand until the bar shows the held value.
    ASSERT_TRUE(testing_env::spinUntil([] {
        FormExport->TimerProgressTimer();
        return FormExport->ProgressBar->value() == 2500;
    }));
    EXPECT_EQ(FormExport->LabelAction->text(), "Holding");
    // DayTime counts in days, so 60/86400 of a day is one minute after the first progress.
    clock += 60.0 / 86400.0;
    FormExport->TimerRemainingTimer();
    EXPECT_EQ(FormExport->LabelTimeRemaining->text(), "3 minutes remaining");

    FormExport->ButtonCancelClick();
    ASSERT_TRUE(waitForExports());
    standInHoldAt(0);
    platform::setClockForTesting({});
    // After the export ends, these ticks must leave the last remaining-time text unchanged.
    FormExport->TimerProgressTimer();
    FormExport->TimerRemainingTimer();
    EXPECT_EQ(FormExport->LabelTimeRemaining->text(), "3 minutes remaining");
    EXPECT_TRUE(messages.isEmpty());
}

// With UseCalendar the user's export takes its source from the calendar chooser, here picked with its Browse.
TEST_F(ExportDialogTest, UserExportThroughTheCalendar)
{
    const QString src = source(sample_files::coldStoreFile());
    // The folder the calendar's Browse starts in.
    writeSetting("DataFilePath", testing_env::tempDir() + "/sources");
    exportInto("calendar");
    // With UseCalendar set, the user's export asks the calendar chooser instead of the open
    // dialog.
    FormMain->UseCalendar = true;
    dialogAnswers.push_back({true, src, {}, 0});
    // Runs on the next calendar shown modally; its Browse takes the queued answer and so picks
    // src.
    testing_env::driveNextModal<TFormCalendar>([](TFormCalendar& calendar) { calendar.ButtonBrowseClick(); });
    FormExport->StartExport(TFormExport::ExportChosenByUser);
    ASSERT_TRUE(waitForExports());
    EXPECT_EQ(FormExport->LabelDataFile->text(), src);
    EXPECT_EQ(messages, QStringList{"Export Completed"});
    EXPECT_TRUE(QFileInfo::exists(FormExport->ExportPath + "/cold.x01"));
}

TEST_F(ExportDialogTest, ClosingTheProgramStopsARunningExport)
{
    useStandIn();
    standInHoldAt(10);
    startGivenFile(source(sample_files::coldStoreFile()));
    ASSERT_TRUE(FormExport->Exporting());
    delete FormExport; // aborts the export and waits for its thread
    FormExport = nullptr;
    // The hold is released only after the destructor has waited for the thread.
    standInHoldAt(0);
    // Handles any queued events from the ended export, so a late message would show up in the
    // check below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
}
