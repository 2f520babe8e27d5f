#include "TFormDownload.h"

#include "kestrum/link/DownloadFileName.h"
#include "kestrum/link/TMarlot.h"
#include "platform/DayTime.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDir>

TFormDownload* FormDownload = nullptr;

TFormDownload::TFormDownload(QWidget* parent)
    : QWidget(parent)
{
    FormCreate();
}

TFormDownload::~TFormDownload() { FormDestroy(); }

void TFormDownload::FormCreate()
{
    DataFilePath = platform::programDir();
    DLFileName = DownloadFileName::defaultTemplate();
    platform::Registry registry;
    if (!registry.openKeyReadOnly(DownloadSettings::Key))
        return;
    DataFilePath = registry.readString(QStringLiteral("DataFilePath"), DataFilePath);
    SuggestDownloadFilename = registry.readBool(QStringLiteral("SuggestDownloadFilename"), SuggestDownloadFilename);
    MergeAllRuns = registry.readBool(QStringLiteral("MergeAllRuns"), MergeAllRuns);
    if (const auto stored = registry.readBinary(QStringLiteral("DLFileName")))
        DLFileName = stored->left(DownloadFileName::TemplateLength).leftJustified(DownloadFileName::TemplateLength, '\0');
}

void TFormDownload::FormDestroy() const
{
    platform::Registry registry;
    if (!registry.openKey(DownloadSettings::Key, true))
        return;
    // The first value that cannot be written ends the writing.
    (void)(registry.writeString(QStringLiteral("DataFilePath"), DataFilePath)
           && registry.writeBool(QStringLiteral("SuggestDownloadFilename"), SuggestDownloadFilename)
           && registry.writeBool(QStringLiteral("MergeAllRuns"), MergeAllRuns)
           && registry.writeBinary(QStringLiteral("DLFileName"), DLFileName));
    registry.closeKey();
}

QString TFormDownload::BuildFileName(bool automatic) const
{
    const DownloadFileName::Result built = DownloadFileName::build(
        DLFileName, platform::decodeDateTime(platform::now()), MarlotModel ? MarlotModel->Name : QString(),
        MarlotModel ? MarlotModel->SerialNo : "", DataFilePath);
    if (!built.free && automatic)
        return {};
    return QDir(DataFilePath).filePath(built.fileName);
}
