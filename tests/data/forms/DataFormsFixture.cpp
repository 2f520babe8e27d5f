#include "DataFormsFixture.h"

#include "TestEnvironment.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>

void DataFormsFixture::SetUp()
{
    // QLocale() returns the current default, so it is saved here, before it is changed, for
    // TearDown to restore.
    previousLocale_ = QLocale();
    // Set before the base setup and the forms are built, so every window they make formats with
    // this locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    MainWindowFixture::SetUp();
    FormExport = new TFormExport;
    FormCalendar = new TFormCalendar;
    FormView = new TFormView;
    useRealLibrary();
    platform::ui::setDialogAnswererForTesting([this](const platform::ui::DialogRequest& request) {
        dialogRequests.push_back(request);
        // An empty queue gives a default-constructed answer, which the dialogs take as cancelled.
        if (dialogAnswers.empty())
            return platform::ui::DialogAnswer{};
        const platform::ui::DialogAnswer answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    });
    platform::setLauncherForTesting([this](const platform::LaunchRequest& request) {
        launches.push_back(request);
        return true;
    });
}

void DataFormsFixture::TearDown()
{
    delete FormView;
    FormView = nullptr;
    delete FormCalendar;
    FormCalendar = nullptr;
    delete FormExport;
    FormExport = nullptr;
    // Both lambdas capture this, so they are cleared before the fixture goes away.
    platform::ui::setDialogAnswererForTesting({});
    platform::setLauncherForTesting({});
    MainWindowFixture::TearDown();
    // Restored last, after every window that used the pinned locale is gone.
    QLocale::setDefault(previousLocale_);
}

void DataFormsFixture::useRealLibrary()
{
    platform::SharedLibrary::setSearchDirForTesting(QStringLiteral(PALIX_LIBRARY_DIR));
}

void DataFormsFixture::useStandIn() { platform::SharedLibrary::setSearchDirForTesting(QStringLiteral(STAND_IN_DIR)); }

QString DataFormsFixture::writeDat(const QString& folder, const QString& name, const datbuilder::DatFile& file)
{
    return writeFile(folder, name, file.bytes());
}

QString DataFormsFixture::writeFile(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // mkpath creates any missing parent folders; a failed open fails the test, but the path is
    // still returned.
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    return path;
}

void DataFormsFixture::startGivenFile(const QString& source)
{
    // Split at the last slash: "/tmp/sources/cold.dat" gives the folder "/tmp/sources" and the
    // name "cold.dat".
    const qsizetype slash = source.lastIndexOf(u'/');
    FormExport->OpenDialogExport.InitialDir = source.left(slash);
    FormExport->OpenDialogExport.FileName = source.mid(slash + 1);
    FormExport->StartExport(TFormExport::ExportGivenFile);
}

bool DataFormsFixture::waitForExports()
{
    // Gives up after 60000 ms and returns false, so a hung export fails the test instead of
    // blocking it.
    return testing_env::spinUntil([] { return !FormExport->Exporting(); }, 60000);
}

ExportCall DataFormsFixture::directCall(const ExportArguments& arguments, const QString& source,
                                        const QString& destination)
{
    ExportCall call;
    // encodeName gives the local 8-bit form of the path, which is the byte string the library call
    // takes.
    call.source = QFile::encodeName(source).toStdString();
    call.destination = QFile::encodeName(destination).toStdString();
    call.typeLetter = arguments.typeLetter;
    call.language = arguments.language;
    call.dateFormat = arguments.dateFormat;
    call.linesPerFile = arguments.linesPerFile;
    call.modeBits = arguments.modeBits;
    call.separator = arguments.separator;
    call.decimalSeparator = arguments.decimalSeparator;
    return call;
}
