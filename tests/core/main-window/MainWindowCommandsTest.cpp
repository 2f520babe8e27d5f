// Main-window commands that need no logger: setup files and their save question, the exit's questions, the
// file types written at start-up, dropped DAT files, and the run-text prompt.

#include "MainWindowFixture.h"
#include "TestEnvironment.h"
#include "kestrum/core/ShellFileTypes.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormRunText.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IntervalTimer.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QPushButton>
#include <QRadioButton>

namespace {

using platform::ui::DialogRequest;

// Adds a recorder for file dialogs. TearDown removes that answerer before the base teardown,
// because its lambda captures this fixture.
class MainWindowCommandsTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        platform::ui::setDialogAnswererForTesting({});
        MainWindowFixture::TearDown();
    }

    // Dialogs are cancelled and recorded.
    void recordDialogs()
    {
        // Each request is copied into dialogs in order, and a default DialogAnswer is returned,
        // which the program takes as a cancel.
        platform::ui::setDialogAnswererForTesting([this](const DialogRequest& request) {
            dialogs.push_back(request);
            return platform::ui::DialogAnswer{};
        });
    }

    std::vector<DialogRequest> dialogs;
};

// An untitled setup opens a save-as dialog with the current name and the "dss" suffix. The dialog
// is cancelled, so the test checks only the request.
TEST_F(MainWindowCommandsTest, SaveOfAnUntitledSetupAsksForAName)
{
    recordDialogs();
    Core->SetupFileName = "Untitled.dss";
    FormMain->Save1Click();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, DialogRequest::SaveFile);
    EXPECT_EQ(dialogs[0].title, "Save Marlot Setup File As");
    EXPECT_EQ(dialogs[0].fileName, "Untitled.dss");
    EXPECT_EQ(dialogs[0].defaultSuffix, "dss");
}

// Cancel keeps connection mode 1. No drops to mode 0 and the start panel without asking the
// disconnect question, although Confirmations is on.
TEST_F(MainWindowCommandsTest, DisconnectWithAChangedSetupAsksOnlyTheSaveQuestion)
{
    Core->Confirmations = true;
    FormMain->EnterOfflineState();
    MarlotModel->SetupModified = 1;
    answer = MsgBoxStyle::IDCANCEL;
    FormMain->ButtonDisconnect->click();
    EXPECT_EQ(Core->ConnectionMode, 1) << "Cancel keeps the setup and the offline work";

    messages.clear();
    answer = MsgBoxStyle::IDNO;
    FormMain->ButtonDisconnect->click();
    EXPECT_EQ(messages, QStringList{"Do you want to save your changes to the Marlot setup?"});
    EXPECT_EQ(Core->ConnectionMode, 0);
    EXPECT_EQ(FormMain->VisiblePanel(), FormMain->StartPanel);
}

// Cancel on the save question keeps the program open; with Automated selected the unseen box answers OK and
// the exit goes on.
TEST_F(MainWindowCommandsTest, CancelOnTheSaveQuestionStopsTheExitUnlessAutomated)
{
    // Confirmations is off, so the save question is the only thing that can stop the exit.
    Core->Confirmations = false;
    FormMain->EnterOfflineState();
    MarlotModel->SetupModified = 1;
    answer = MsgBoxStyle::IDCANCEL;
    bool canClose = true;
    FormMain->FormCloseQuery(canClose);
    // The close is refused and the activity is not marked as ending.
    EXPECT_FALSE(canClose);
    EXPECT_FALSE(Core->Activity.ending());

    answer = MsgBoxStyle::IDOK;
    FormMain->RadioAutomated->setChecked(true);
    FormMain->FormCloseQuery(canClose);
    EXPECT_TRUE(Core->Activity.ending());
}

// Without a command-line contact, No on the exit question refuses the close. Once such a contact
// has started, the close is allowed at once, no question is asked and the quit timer starts.
TEST_F(MainWindowCommandsTest, TheExitQuestionIsSkippedForACommandLineContact)
{
    Core->Confirmations = true;
    answer = MsgBoxStyle::IDNO;
    bool canClose = true;
    FormMain->FormCloseQuery(canClose);
    EXPECT_FALSE(canClose);
    EXPECT_EQ(messages, QStringList{"Are you sure you want to exit Kestrum?"});

    messages.clear();
    Core->Activity.contactStarts(UnderWay::Contact::FromCommandLine);
    FormMain->FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(FormMain->TimerQuit->isEnabled());
}

// Another program's claim on ".dss" stays; the type keys are ours and rewritten at every start.
class FileTypesTest : public MainWindowCommandsTest {
protected:
    // Runs before the windows are made, so the start-up finds a foreign ".dss" claim and a stale
    // MlDssFile value already in place.
    void beforeWindows() override
    {
        platform::Registry classes(platform::RegistryRoot::ClassesRoot);
        ASSERT_TRUE(classes.openKey("\\.dss", true));
        ASSERT_TRUE(classes.writeString(QString(), "Other"));
        ASSERT_TRUE(classes.openKey("\\MlDssFile", true));
        ASSERT_TRUE(classes.writeString(QString(), "stale"));
    }

    // Reads the key's default value, or returns "<missing>" when the key cannot be opened, so an
    // absent key fails with its own text.
    static QString defaultValue(const QString& key)
    {
        platform::Registry classes(platform::RegistryRoot::ClassesRoot);
        return classes.openKeyReadOnly(key) ? classes.readString(QString()) : QString("<missing>");
    }

    // Returns the file's whole content from the generic data location, or an empty array if it
    // cannot be opened.
    static QByteArray dataFile(const QString& name)
    {
        QFile file(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + '/' + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// ".dss" keeps the value "Other" while MlDssFile is overwritten from "stale". The open command
// quotes the program path, and the MlDstFile icon uses index 2. The MIME package and the desktop
// entry are written as well.
TEST_F(FileTypesTest, AreWrittenAtStartLeavingAnotherProgramsExtensionAlone)
{
    const QString program = QCoreApplication::applicationFilePath();
    EXPECT_EQ(defaultValue("\\.dss"), "Other");
    EXPECT_EQ(defaultValue("\\.dat"), "MlDatFile");
    EXPECT_EQ(defaultValue("\\MlDssFile"), "Marlot Setup File");
    EXPECT_EQ(defaultValue("\\MlDatFile\\Shell\\Open\\Command"), '"' + program + "\" /OPEN:%1");
    EXPECT_EQ(defaultValue("\\MlDstFile\\DefaultIcon"), program + ",2");

    const QByteArray mime = dataFile("mime/packages/kestrum-marlot.xml");
    for (const char* expected : {"type=\"application/x-marlot-data\"", "<comment>Marlot Setup File</comment>",
                                 "<glob pattern=\"*.dst\" weight=\"10\"/>"})
        EXPECT_TRUE(mime.contains(expected)) << expected;
    const QByteArray desktop = dataFile("applications/kestrum.desktop");
    EXPECT_TRUE(desktop.contains("Exec=\"" + program.toUtf8() + "\" /OPEN:%f\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains(
        "MimeType=application/x-marlot-data;application/x-marlot-type;application/x-marlot-setup;\n"));
}

TEST(ShellFileTypes, TheOpenCommandQuotesAProgramPathWithBlanks)
{
    // "/opt/my programs/kestrum" contains a blank, so the path comes back quoted, followed by
    // /OPEN:%1.
    EXPECT_EQ(shellfiletypes::openCommand("/opt/my programs/kestrum"), "\"/opt/my programs/kestrum\" /OPEN:%1");
}

// A lone text file leaves the export mode at ExportChosenByUser. In a mixed drop, "x.Dat" is
// matched despite its letter case and is split into a folder and a file name. The test then waits
// for the export to end before it returns.
TEST_F(MainWindowCommandsTest, ADroppedDatFileIsExportedAndOtherFilesAreIgnored)
{
    const QString folder = testing_env::tempDir() + "/drops";
    FormMain->WMDropFiles({folder + "/y.txt"});
    EXPECT_EQ(FormExport->Mode, TFormExport::ExportChosenByUser) << "no export for a text file";
    FormMain->WMDropFiles({folder + "/x.Dat", folder + "/y.txt"});
    EXPECT_EQ(FormExport->Mode, TFormExport::ExportGivenFile);
    EXPECT_EQ(FormExport->OpenDialogExport.InitialDir, folder);
    EXPECT_EQ(FormExport->OpenDialogExport.FileName, "x.Dat");
    EXPECT_TRUE(testing_env::spinUntil([] { return !FormExport->Exporting(); }));
}

// Opening a setup window while the logger holds runs or logs asks first, each line of the question once.
TEST_F(MainWindowCommandsTest, TheLoggerStateQuestionsSayEachLineOnce)
{
    // Cancel is the answer, so no setup window opens. The messages are cleared for each case, so
    // exactly one box is expected each time, and SCOPED_TRACE names the failing case by its text
    // number.
    answer = MsgBoxStyle::IDCANCEL;
    const struct {
        char logStatus;
        void (TFormMain::*command)();
        int question;
    } cases[] = {
        {'1', &TFormMain::ChannelSetup1Click, 254},
        {'2', &TFormMain::ChannelSetup1Click, 255},
        {'1', &TFormMain::MlSettings1Click, 286},
        {'2', &TFormMain::MlSettings1Click, 287},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        MarlotModel->LogStatus = c.logStatus;
        messages.clear();
        (FormMain->*c.command)();
        EXPECT_EQ(messages, QStringList{langText(c.question)});
    }
}

// Uses no fixture: a local TMarlot is put into the global for the test's length and the global is
// cleared at the end.
TEST(RunTextPrompt, OpensWithTheLoggersRunTextAndRefusesAFortyFirstCharacter)
{
    TMarlot model;
    MarlotModel = &model;
    qstrcpy(model.RunText, "Last run");
    TFormRunText prompt;
    prompt.show();
    EXPECT_EQ(prompt.EditRunText->text(), "Last run");
    prompt.EditRunText->clear();
    // Inserting 41 characters keeps 40, so the box refuses the forty-first.
    prompt.EditRunText->insert(QString(41, 'a'));
    EXPECT_EQ(prompt.EditRunText->text(), QString(40, 'a'));
    MarlotModel = nullptr;
}

} // namespace
