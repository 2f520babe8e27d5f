#pragma once
// The application core: the folders the program works in, the open setup file, the program-wide options kept
// in the Settings key, and the connection mode that most windows consult before they act. Read from the
// settings store when made, written back when deleted.

#include "UnderWay.h"
#include "kestrum/link/LoggerChanges.h"
#include "platform/DayTime.h"

#include <QFile>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TCore {
public:
    static constexpr const char* SettingsKey = "\\Software\\Corvane\\Kestrum\\Settings";

    TCore();
    ~TCore();
    TCore(const TCore&) = delete;
    TCore& operator=(const TCore&) = delete;

    // The command line, the contact start-up and the downloads.
    QStringList Parameters() const;          // the command line without the program's own path
    bool CommandLineStartsContact() const;   // "/AUTO_DIRECT" or "/AUTO_MODEM:..." among the parameters
    void ProcessCommandLine();               // applies the options once every window exists
    void ExternalAutomationRequest();        // a second copy asked for an automated contact
    // No contact or call runs: an unattended contact that never started is over, and the main window has the
    // kind of contact the user had chosen again.
    void ContactWentIdle();
    // A second copy's contact request that is not made, and why; or one that waits, and until when.
    void TellContactRequestDropped(const QString& reason) const;
    void TellContactRequestWaits(const QString& until) const;

    // Starting a contact, offline work and downloads. A contact over a modem starts once its call is up.
    void StartContact(bool modemConnected);
    void OpenLoggerTypeOffline(const QString& typeName);
    void OpenSetupFile();                     // SetupFileName in SetupDir, offline or into the connected logger
    // Setup files (SetupFileName in SetupDir). Saving writes the model's setup and reports its own failure;
    // sending queues the file's records for the logger (offline, the model applies them) and is true when
    // they were queued; a setup matches the logger when the first type file of its name has the logger's
    // channel and range tables.
    bool SaveSetupFile();
    bool SendSetupFile();
    bool SetupMatchesLogger(const QString& name) const;
    // The transfer that the change would spoil, told as the user is told why the logger cannot be changed, or
    // empty. Nothing may change the logger under a download (from its save dialog until its window has closed);
    // nothing may change what the readings mean while they are recorded: the online graph's, and the meter
    // window's while it logs them. Their live readings do not depend on the logger's memory, logging or clock.
    QString TransferUnderWay(LoggerChange change) const;
    // True when the download window took the download; one that never started leaves metering as it was.
    bool StartDownload(bool automatic);
    bool TypeNameExists(const QString& typeName) const; // a logger type file in MarlotsPath bears the name

    // The remaining time of a download or export in words, from the time of day of the value.
    QString DescribeTimeRemaining(platform::DayTime remaining) const;
    // The folder browser of the preferences; the start folder comes back when the user cancels.
    QString BrowseForFolder(const QString& title, const QString& startFolder) const;
    // Names a logger that still has no name after its first contact.
    void NameNewLogger();
    // After new settings were sent: names each setting the logger holds otherwise than the settings window
    // asked, in one warning, and clears SettingsSent.
    void ReportAdjustedSettings();

    std::unique_ptr<QFile> SetupStream; // a setup file while it is read or written
    QString SetupPath;                  // folder of setup files
    QString SetupFileName;              // name of the open setup file, "Untitled.dss" when none is open
    QString SetupDir;                   // folder of the open setup file
    QString ProgramDir;                 // folder of the program, without a trailing "/"
    QString MarlotsPath;                // folder of the logger configuration files
    std::uint8_t RoundingIndex = 0;     // start-time rounding: none, minute, half hour, hour
    bool SettingsSent = false;          // settings were just sent: report the adjusted ones
    bool KeepAsleep = false;            // send the logger back to sleep after the queued commands
    bool Confirmations = true;          // ask before exit, disconnect, clearing and starting or stopping logging
    bool PromptForRunText = false;      // ask for a run text when logging is started by hand
    std::int32_t ConnectionMode = 0;    // 0 idle, 1 offline, 2 connected
    // What is under way now: an unattended contact from its request (a program started for a contact from its
    // start) until it ends, a disconnect, the program's end.
    UnderWay Activity;

    // Tests give the command line; std::nullopt goes back to the real one.
    static void setParametersForTesting(const std::optional<QStringList>& parameters);

    void WriteSettings() const; // the six values, as at exit

private:
    void ReadSettings();
    void AwaitCommandLineContact();
    // The passes of ProcessCommandLine.
    void StartModemUnlessTold(const QStringList& parameters);
    void ApplyContactSwitches(const QStringList& parameters);
    void ApplySetupFileOption(const QStringList& parameters);
    void ApplyFolderOptions(const QStringList& parameters);
    void ApplyNetworkOptions(const QStringList& parameters);
    void TakeCommandLineAction(const QStringList& parameters);
    bool OpenFromCommandLine(const QString& value, const QString& upperCaseEnding);
    void StartAutomatedContact(bool fromCommandLine, const std::optional<QString>& setupFile);
    std::function<void()> ContactKindRestorer() const;
    void AutomatedContactEnded();
    void HandContactBack();
    std::optional<QString> ReadSetupTypeName() const;
    std::optional<QByteArray> ReadSetupFile(const QString& path) const;
    void RefuseSetup(const QString& reason);
    void DownloadForRequest();
    void TellContactRequest(const QString& outcome) const;

    bool unattendedContactStarted_ = false; // its automated contact ran, whose end is then awaited
    std::function<void()> restoreContactKind_;
    QMetaObject::Connection contactEnd_;
};

extern TCore* Core;

// Path helpers. Only "/" separates folders; see TCore.cpp for the exact rules.
void SplitPath(const QString& path, QString* folder, QString* fileName);
QString JoinPath(const QString& folder, const QString& fileName);
bool FolderExists(const QString& path);
// The time of day as hh:mm:ss with the locale's time separator; days and milliseconds are dropped.
QString FormatHms(platform::DayTime value);
