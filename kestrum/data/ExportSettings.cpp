/*
 * Loads and saves the export settings in the platform registry under MarlotSettings::Key. Reading
 * first resets every field to its default, so values from an earlier read never leak through. Each
 * registry read falls back to the field's current value, so a missing value keeps its default.
 * Writing opens the key, creating it if needed, then writes the twelve values and closes the key.
 */
#include "kestrum/data/ExportSettings.h"

#include "kestrum/link/TMarlot.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

void ExportSettings::ReadExportSettings()
{
    *this = ExportSettings();
    // The program folder is set before the key is opened, so it stays the path even when the key
    // is absent.
    ExportPath = platform::programDir();
    platform::Registry registry;
    // A key that cannot be opened leaves every field at its default.
    if (!registry.openKeyReadOnly(MarlotSettings::Key))
        return;
    ExportPath = registry.readString("ExportPath", ExportPath);
    ExportModel = registry.readInteger("ExportModel", ExportModel);
    ExportRowsInFile = registry.readInteger("ExportRowsInFile", ExportRowsInFile);
    ExportColSep = registry.readInteger("ExportColSep", ExportColSep);
    ExportDateTime = registry.readBool("ExportDateTime", ExportDateTime);
    ExportNumericDate = registry.readBool("ExportNumericDate", ExportNumericDate);
    ExportFileAmal = registry.readBool("ExportFileAmal", ExportFileAmal);
    ExportLongNames = registry.readBool("ExportLongNames", ExportLongNames);
    ExportElapsedTime = registry.readBool("ExportElapsedTime", ExportElapsedTime);
    ExportSavePrompt = registry.readBool("ExportSavePrompt", ExportSavePrompt);
    OpenExcel = registry.readBool("OpenExcel", OpenExcel);
    AutoExport = registry.readBool("AutoExport", AutoExport);
}

bool ExportSettings::WriteExportSettings() const
{
    platform::Registry registry;
    // The && chain stops at the first failing write: later values go unwritten and closeKey is not
    // reached. It returns true only when every write and the close succeed.
    return registry.openKey(MarlotSettings::Key, true) && registry.writeString("ExportPath", ExportPath) &&
           registry.writeInteger("ExportModel", ExportModel) &&
           registry.writeInteger("ExportRowsInFile", ExportRowsInFile) &&
           registry.writeInteger("ExportColSep", ExportColSep) && registry.writeBool("ExportDateTime", ExportDateTime) &&
           registry.writeBool("ExportNumericDate", ExportNumericDate) &&
           registry.writeBool("ExportFileAmal", ExportFileAmal) &&
           registry.writeBool("ExportLongNames", ExportLongNames) &&
           registry.writeBool("ExportElapsedTime", ExportElapsedTime) &&
           registry.writeBool("ExportSavePrompt", ExportSavePrompt) && registry.writeBool("OpenExcel", OpenExcel) &&
           registry.writeBool("AutoExport", AutoExport) && registry.closeKey();
}
