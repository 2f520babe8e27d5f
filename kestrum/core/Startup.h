#pragma once
// The program from the making of its application object to its end: the global services, the single-copy
// lock, the models and the long-lived windows are made in a fixed order, the message loop runs, and the
// globals are deleted in a fixed order before the windows go.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {
class Application;
}
class CloseRequestNotifier;
class ProgramEnergyLoggerHost;
class ProgramMarlotHost;
class ProgramMessageBoxContext;
class ProgramReplyHost;
class SingleInstance;

class Startup {
public:
    static constexpr const char* InstanceLockName = "Corvane Kestrum is wibbling";
    static constexpr const char* ClosingTitle = "This Kestrum is closing";
    static constexpr int SendTimeoutMs = 10000; // a first copy busy for longer is given up on
    // A first copy that has just taken over answers once its windows exist.
    static constexpr int FindTimeoutMs = 30000;
    // A first copy that is ending goes once its link has stopped, within its quit timer's 5 seconds.
    static constexpr int EndingCopyGoesWithinMs = 30000;

    explicit Startup(platform::ui::Application& application);
    ~Startup();
    Startup(const Startup&) = delete;
    Startup& operator=(const Startup&) = delete;

    int run(); // the program's exit code, always 0

    // Tests follow the steps: each reports its name before it runs ("make Langs", "create TFormMain",
    // "message loop", "delete Core", "destroy TFormMain" ...). An exception thrown here acts as one thrown by
    // the step.
    using StepObserver = std::function<void(const QString& step)>;
    void setStepObserver(StepObserver observer) { observer_ = std::move(observer); }
    SingleInstance* singleInstance() const { return instance_.get(); }

    // The first copy's handling of the other copies' questions and messages. A contact request waits while the
    // user is asked a question (a box or a dialog, the online graph's unsaved readings, the exit), while a
    // disconnect runs and while a contact is being made or an automated contact runs, so that what it asks for
    // does not run under them but once they are over; the wait, each change of what it waits for, and a request
    // refused at the end are told. The other messages, a restore among them, never wait. Needs the main window
    // and the online graph.
    static void takeRequestsOfOtherCopies(SingleInstance& instance);
    // Why a second copy's contact request waits now ("the disconnect has ended."), or nothing when it may be
    // made, or dropped, now; waits: it has waited already, and is then never dropped.
    static QString contactRequestWaitsUntil(bool waits);

private:
    struct CreatedWindow {
        QString className;
        std::function<void()> destroy;
    };

    void step(const QString& name);
    void makeServices();
    bool claimSingleInstance();
    bool runAsSecondCopy();
    enum class HandOver { Done, RunningCopyEnding };
    HandOver handOverToRunningCopy();
    void takeOverFromEndingCopy();
    void makeModels();
    void initialiseApplication();
    void showSplash();
    void createWindows();
    template <class Form>
    void createWindow(Form*& global);
    void askProtectionPassword();
    void freeSplash();
    void runMessageLoop();
    void end();
    void deleteGlobals();
    void destroyWindows();

    platform::ui::Application& application_;
    StepObserver observer_;
    std::unique_ptr<ProgramMessageBoxContext> messageContext_;
    std::unique_ptr<ProgramMarlotHost> marlotHost_;
    std::unique_ptr<ProgramReplyHost> replyHost_;
    std::unique_ptr<ProgramEnergyLoggerHost> energyHost_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<CloseRequestNotifier> closeRequests_;
    std::vector<CreatedWindow> windows_;
    bool mainWindowClosed_ = false;
};
