/*
 * Reads and writes the automated-contact options as named values under the MarlotSettings key,
 * through the platform registry wrapper. Reading starts from the struct's defaults, so any value
 * the key lacks keeps its default. Writing creates the key when needed and stops at the first
 * failure.
 */
#include "kestrum/link/AutoContactSettings.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/link/TMarlot.h"
#include "platform/Registry.h"

namespace {
constexpr int TextUntitled = 416;
} // namespace

void AutoContactSettings::ReadAutoContactSettings()
{
    *this = AutoContactSettings();
    // The default setup name is set before the key is opened, so a key that cannot be opened still
    // leaves this name in SetupFile.
    SetupFile = langText(TextUntitled) + QStringLiteral(".dss");
    platform::Registry registry;
    if (!registry.openKeyReadOnly(MarlotSettings::Key))
        return;
    SetupFile = registry.readString("SetupFile", SetupFile);
    CreateAutoLog = registry.readBool("CreateAutoLog", CreateAutoLog);
    AutoAllRuns = registry.readBool("AutoAllRuns", AutoAllRuns);
    AutoRestart = registry.readBool("AutoRestart", AutoRestart);
    SendTime = registry.readBool("SendTime", SendTime);
    SendSetup = registry.readBool("SendSetup", SendSetup);
    // A program to run counts only when its file name value also exists; AutoRunProgram stored
    // true with no AutoRunProgramFilename value reads as false.
    AutoRunProgram = registry.readBool("AutoRunProgram", AutoRunProgram) && registry.valueExists("AutoRunProgramFilename");
    AutoRunProgramFilename = registry.readString("AutoRunProgramFilename");
    CopyExportedFile = registry.readBool("CopyExportedFile", CopyExportedFile) && registry.valueExists("ExportCopyFilename");
    ExportCopyFilename = registry.readString("ExportCopyFilename");
}

bool AutoContactSettings::WriteAutoContactSettings() const
{
    platform::Registry registry;
    // The && chain short-circuits, so a failed open or write returns false at once and skips every
    // later write and closeKey.
    return registry.openKey(MarlotSettings::Key, true) && registry.writeString("SetupFile", SetupFile)
           && registry.writeBool("CreateAutoLog", CreateAutoLog) && registry.writeBool("AutoAllRuns", AutoAllRuns)
           && registry.writeBool("AutoRestart", AutoRestart) && registry.writeBool("SendTime", SendTime)
           && registry.writeBool("SendSetup", SendSetup) && registry.writeBool("AutoRunProgram", AutoRunProgram)
           && registry.writeString("AutoRunProgramFilename", AutoRunProgramFilename)
           && registry.writeBool("CopyExportedFile", CopyExportedFile)
           && registry.writeString("ExportCopyFilename", ExportCopyFilename) && registry.closeKey();
}
