#pragma once

#include <QString>
#include <QWidget>

class TFormAuto : public QWidget {
    Q_OBJECT
public:
    explicit TFormAuto(QWidget* parent = nullptr);

    void LogSecondInstance(); // notes in the automated-contact log that a second copy was started

    // Options of the automated contact, shown and set on the main window's automated panel.
    bool AutoAllRuns = true; // download all runs, else only the last one
    bool AutoRestart = true; // stop logging before the download, clear the memory afterwards
    bool SendTime = true;    // set the logger's clock from the computer
    bool SendSetup = false;  // send SetupFile
    QString SetupFile;       // a setup file in the folder of setup files
};

extern TFormAuto* FormAuto;
