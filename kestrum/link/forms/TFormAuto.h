#pragma once
// The automated contact: connects to a logger and, without questions, does what its options say: stops
// logging, downloads the runs, clears the memory, sets the clock, sends a setup file, starts logging,
// disconnects, exports the new DAT file, copies the exported file and runs a program. It is a step machine
// driven from outside: the end of each comms pass, of the export, or an action's own result moves the step,
// and RunStep then writes the step's message and starts its action. A small stay-on-top window shows that a
// contact runs; with CreateAutoLog on, each call of RunStep appends one time-stamped line to "Autolog.txt".

#include "kestrum/link/AutoContactSettings.h"

#include <QDialog>
#include <QString>
#include <memory>

class AutoContactHost;
class QLabel;
class QPushButton;
class QTimer;

class TFormAuto : public QDialog, public AutoContactSettings {
    Q_OBJECT
public:
    explicit TFormAuto(QWidget* parent = nullptr);
    ~TFormAuto() override; // writes the options and the window's place

    // The windows the steps drive; nullptr goes back to the program's own.
    void SetHost(AutoContactHost* host);

    // A new contact starts at step 0; an automated one runs unattended until it ends.
    void Reset(bool automated = false);
    void RunStep();       // writes the current step's message and starts its action
    void StepSucceeded(); // the action of the current step ended well
    void StepFailed(const QString& reason = {}); // ... or failed, for the reason the log then gives
    // A failure nobody is asked about: the running contact's next log line carries it; outside a contact it
    // is a line of its own, and without the log it goes to standard error. After a stop only a failure told
    // whatever the stop is logged: the others are the stop's doing.
    void Tell(const QString& text, bool whateverTheStop = false);
    int NextStepAfterSuccess(int step); // the step after a message step
    void Finish();        // ends the contact
    // The running contact is stopped from outside its window: by the user's Disconnect while its call is
    // dialled, or by the program's end, the user's or the system's. Its next step is its last, which says so.
    void Stop(bool bySystem);
    // The program ends: a contact still running ends here, with the line that says why.
    void EndWithProgram();
    bool RunProgram();    // starts AutoRunProgramFilename
    // The logger's channel details are complete, from the configuration read or its cache.
    void ChannelDetailsComplete();
    void LogSecondInstance(); // notes in the log that a second copy was started
    void TraceToDebug(const QString& text);
    int ShowModally();    // the window, modal, until the contact ends it

    void ButtonCancelClick();
    void TimerFinishTimer();

    // State of the running contact.
    bool ExportWanted = false; // export after the disconnect: the download completed with AutoExport set
    bool Aborted = false;      // the user pressed Cancel
    bool Failed = false;       // a step failed
    bool ContactEnded = false; // further calls of RunStep do nothing
    int Step = 0;

signals:
    void Ended(); // an automated contact has ended

public:

    QLabel* LabelProgress;
    QLabel* LabelAutoDescription;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;
    QTimer* TimerFinish;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormDestroy() const;
    void FormShow();
    void WriteMessage(int textId);
    void WriteText(const QString& text);
    void WriteStepMessage(int step);
    bool RunAction(); // true when the action's result moved the step at once
    void SendSetupStep();
    bool IsEndStep(int step) const;
    void ShowCompleted();
    void AddToldFailures(const QString& toldBefore, const QString& keptBefore);

    AutoContactHost* host_ = nullptr;
    std::unique_ptr<AutoContactHost> programHost_;
    QString logLine_;                    // the line the running call of RunStep writes
    QString told_;                       // failures told since the last line, for the next one
    QString keptTold_;                   // ... those told whatever the stop
    bool running_ = false;
    bool channelDetailsComplete_ = false; // known before the contact reached step 2
    bool warningShown_ = false;          // the error warning of this contact was shown
    bool stoppedBySystem_ = false;       // the system's request to end stopped the contact
};

extern TFormAuto* FormAuto;
