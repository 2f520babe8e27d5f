#pragma once
// The options of the automated contact under the Settings key. The automated-contact window holds them; the
// main window's automated panel, the preferences and the command line set them.

#include <QString>

struct AutoContactSettings {
    QString SetupFile;                   // a setup file in the folder of setup files; "Untitled.dss" by default
    bool CreateAutoLog = false;          // append each step to "Autolog.txt"
    bool AutoAllRuns = true;             // download all runs, else only the last one
    bool AutoRestart = true;             // stop logging before the download, clear the memory afterwards
    bool SendTime = true;                // set the logger's clock from the computer
    bool SendSetup = false;              // send SetupFile
    bool AutoRunProgram = false;         // run AutoRunProgramFilename at the end
    QString AutoRunProgramFilename;      // a program, optionally followed by a blank and its parameters
    bool CopyExportedFile = false;       // copy the exported file at the end
    QString ExportCopyFilename;          // the name of that copy in the export folder

    // From the Settings key, opened without creating it; a missing key or value keeps its default. A program
    // or copy without its name is not wanted.
    void ReadAutoContactSettings();
    // Into the Settings key, creating it; the first failure ends the writing.
    bool WriteAutoContactSettings() const;
};
