#pragma once
// The path of nearly every user message: a modal box with the program's caption that returns the button
// pressed. While the main window's Automated choice is selected the ordinary boxes are not shown and answer
// OK at once, which is neither Yes nor No. While the program runs unattended no box is shown at all, not even
// those that must be seen: every box answers OK, and the errors and warnings among them are told to the
// automated contact's log instead, where the user looks after an unattended run. Nor is any box shown once
// the system has asked the program to end: its errors and warnings go to standard error.

#include <QString>
#include <functional>

// Style flags and results of the standard message box, as callers pass and test them.
namespace MsgBoxStyle {
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
} // namespace MsgBoxStyle

// What the boxes need to know of the running program. The windows and the logger model that own these
// facts come above this library, so they are reached through this interface.
class MessageBoxContext {
public:
    virtual ~MessageBoxContext() = default;
    virtual bool automatedSelected() const = 0; // the main window's Automated choice is checked
    virtual bool unattended() const = 0;        // nobody may be there to answer: an automated contact runs
    virtual bool systemClosing() const = 0;     // the system asked the program to end
    virtual void tellUnattended(const QString& text) = 0; // an error no box shows goes to the contact's log
    virtual bool loggerConnected() const = 0;   // connection mode 2
    virtual bool meteringActive() const = 0;    // the meter window or the online graph collects readings
    virtual void stopRefreshTimer() = 0;        // the logger model's status refresh
    virtual void startRefreshTimer() = 0;
    virtual void stopMeterTimer() = 0;          // the main window's metering request timer
    virtual void startMeterTimer() = 0;
};

class TMsgBox {
public:
    static constexpr const char* Caption = "Corvane Kestrum Plus";

    TMsgBox(); // settings writes that fail ask in the program's box

    // Without a context nothing is automated and there are no timers to pause. The context must outlive
    // this object or be reset first.
    void setContext(MessageBoxContext* context) { context_ = context; }

    int Show(const QString& text, int flags);              // OK at once while Automated is selected
    int ShowAlways(const QString& text, int flags);        // shown even while Automated is selected
    int ShowAlways(const QString& text, const QString& caption, int flags); // ... with its own caption
    int ShowPausingTimers(const QString& text, int flags); // as Show, with the refresh and meter timers stopped
    int ShowUsersWork(const QString& text, int flags);     // about the user's own work: shown even while an
                                                           // unattended contact runs, for the user is there
    int ConfirmExit();                                     // "Are you sure you want to exit Kestrum?"

    // No box is shown now: an automated contact runs unattended or the system asked the program to end. A
    // caller that asked something may learn here that the end came while its box was up.
    bool nobodyAnswers() const { return context_ && (context_->unattended() || context_->systemClosing()); }

    // Tests answer the boxes: while an answerer is set no box is shown and its result is returned.
    using Answerer = std::function<int(const QString& text, const QString& caption, int flags)>;
    static void setAnswererForTesting(Answerer answerer);

private:
    bool automatedSelected() const { return context_ && context_->automatedSelected(); }
    int answerUnshown(const QString& text, int flags); // OK, after telling an error or warning
    static int showBox(const QString& text, int flags, const QString& caption = QString::fromLatin1(Caption));

    MessageBoxContext* context_ = nullptr;
};

extern TMsgBox* MsgBox;
