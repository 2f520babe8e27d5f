#pragma once
// The twelve export settings under their store names. The export dialog holds them; the preferences edit them,
// the download and the automated contact read them.

#include <QString>

struct ExportSettings {
    QString ExportPath;            // folder of the exports; the program folder by default
    // The separator and date columns by default are what the preferences show for the default model, Excel.
    int ExportModel = 0;           // 0 Excel, 1 Lotus, 2 SuperCalc, 3 Dunmere, 4 Windows CSV, 5 customised
    int ExportRowsInFile = 8000;   // lines per readings file
    int ExportColSep = 0;          // 1 comma, 2 blank, any other TAB
    bool ExportDateTime = false;   // date and time in two columns
    bool ExportNumericDate = true; // numeric date in the locale's order
    bool ExportFileAmal = false;   // all runs in one file
    bool ExportLongNames = false;
    bool ExportElapsedTime = false;
    bool ExportSavePrompt = false; // ask for the destination
    bool OpenExcel = false;        // open the first exported file after an export by the user
    bool AutoExport = true;        // export after each download

    // From the Settings key, opened without creating it; a missing key or value keeps its default.
    void ReadExportSettings();
    // Into the Settings key, creating it; false when the store could not be written.
    bool WriteExportSettings() const;
};
