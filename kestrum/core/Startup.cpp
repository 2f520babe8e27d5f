#include "Startup.h"

#include "CloseRequestNotifier.h"
#include "ProgramEnergyLoggerHost.h"
#include "ProgramMarlotHost.h"
#include "ProgramMessageBoxContext.h"
#include "ProgramReplyHost.h"
#include "platform/instance/SingleInstance.h"
#include "TCore.h"
#include "kestrum/core/forms/TFormAudit.h"
#include "kestrum/core/forms/TFormLogin.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "kestrum/core/forms/TSplash.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DatCompanionFiles.h"
#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormDATView.h"
#include "kestrum/data/forms/TFormExport.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/graphs/forms/TFormDeleteRange.h"
#include "kestrum/graphs/forms/TFormEditNotes.h"
#include "kestrum/graphs/forms/TFormEditThreshold.h"
#include "kestrum/graphs/forms/TFormEnterNote.h"
#include "kestrum/graphs/forms/TFormGraphSetup.h"
#include "kestrum/graphs/forms/TFormGraphView.h"
#include "kestrum/graphs/forms/TFormShowReadings.h"
#include "kestrum/graphs/forms/TFormThresholds.h"
#include "kestrum/graphs/forms/TRangeEditorForm.h"
#include "kestrum/graphs/forms/TSelectChansForm.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDebug.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/link/forms/TFormMemUtils.h"
#include "kestrum/link/forms/TFormPhoneEdit.h"
#include "kestrum/link/forms/TFormPhoneList.h"
#include "kestrum/metering/TEnergyLogger.h"
#include "kestrum/metering/forms/TFormEnergyMeter.h"
#include "kestrum/metering/forms/TFormEnergySettings.h"
#include "kestrum/metering/forms/ReadingsQuestion.h"
#include "kestrum/metering/forms/TFormMeterGraph.h"
#include "kestrum/metering/forms/TFormMetering.h"
#include "kestrum/metering/forms/TFormMultChanSelect.h"
#include "kestrum/metering/forms/TFormMultSetup.h"
#include "kestrum/setup/forms/TFormAlarmEdit.h"
#include "kestrum/setup/forms/TFormAlarms.h"
#include "kestrum/setup/forms/TFormCR.h"
#include "kestrum/setup/forms/TFormChannelEdit.h"
#include "kestrum/setup/forms/TFormChannels.h"
#include "kestrum/setup/forms/TFormEUHelper.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "kestrum/setup/forms/TFormMlSettings.h"
#include "kestrum/setup/forms/TFormTxRelAndBat.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <exception>

namespace {

template <class T>
void deleteGlobal(T*& global)
{
    delete global;
    global = nullptr;
}

constexpr int ProtectionLocked = 1;
constexpr int ProtectionUnlocked = 2;

} // namespace

Startup::Startup(platform::ui::Application& application)
    : application_(application)
    , messageContext_(std::make_unique<ProgramMessageBoxContext>())
    , marlotHost_(std::make_unique<ProgramMarlotHost>())
    , replyHost_(std::make_unique<ProgramReplyHost>())
    , energyHost_(std::make_unique<ProgramEnergyLoggerHost>())
{
}

Startup::~Startup()
{
    if (MsgBox)
        MsgBox->setContext(nullptr);
}

// An exception that escapes a step is shown and ends the program at once: the globals are not deleted and
// nothing of this run is saved. The windows still go with the application object.
int Startup::run()
{
    try {
        makeServices();
        if (!claimSingleInstance())
            return 0;
        makeModels();
        initialiseApplication();
        showSplash();
        createWindows();
        step(QStringLiteral("answer other copies"));
        instance_->startAnswering();
        askProtectionPassword();
        step(QStringLiteral("refresh status window"));
        FormMain->RefreshStatusWindow();
        freeSplash();
        step(QStringLiteral("process command line"));
        Core->ProcessCommandLine();
        runMessageLoop();
    } catch (const std::exception& error) {
        platform::ui::Application::showException(QString::fromLocal8Bit(error.what()));
        // The windows made so far still go, but what they would save on the way out is dropped.
        platform::Registry::discardWrites(true);
        destroyWindows();
        platform::Registry::discardWrites(false);
        return 0;
    }
    end();
    return 0;
}

// What the globals and the windows store as they go reaches the store in one write, so that a store that cannot
// take it is told once. The user who ended the program is asked; when the system ended it, or an unattended
// contact did, nobody may be there, and the failure goes to standard error. Only then may a later copy take
// over, which reads what this one stored.
void Startup::end()
{
    const bool userAtHand = !messageContext_->systemClosing() && !messageContext_->unattended();
    platform::RegistryBatch settings;
    deleteGlobals();
    destroyWindows();
    const QString whatCancelLeaves = QStringLiteral("The window places and settings of this session are not kept.");
    if (userAtHand) {
        TMsgBox box; // the program's own went with the globals
        settingswrite::commitOrAsk(settings, whatCancelLeaves,
                                   [&box](const QString& text, int flags) { return box.ShowAlways(text, flags); });
    } else if (!settings.commit()) {
        qWarning("%s", qPrintable(settingswrite::failureText(platform::Registry::storeFile(), settings.errorString())));
    }
    instance_->release();
}

void Startup::step(const QString& name)
{
    if (observer_)
        observer_(name);
}

// The services exist before any window: windows take their captions from Langs and their folders from Core.
void Startup::makeServices()
{
    step(QStringLiteral("make Langs"));
    Langs = new TLangs;
    step(QStringLiteral("make MsgBox"));
    MsgBox = new TMsgBox;
    MsgBox->setContext(messageContext_.get());
    platform::ui::Application::setTitle(QString::fromLatin1(TMsgBox::Caption)); // the boxes of handlers' errors
    Langs->setErrorReporter([](const QString& text) { MsgBox->Show(text, MsgBoxStyle::MB_ICONERROR); });
    step(QStringLiteral("make Core"));
    Core = new TCore;
    // DAT files name their logger through its .cfg file, looked up in the folder the preferences set.
    datcompanion::setLoggerFilesFolderSource([] { return Core ? Core->MarlotsPath : platform::programDir(); });
}

// True when this is the first copy, or becomes it.
bool Startup::claimSingleInstance()
{
    step(QStringLiteral("single instance"));
    instance_ = std::make_unique<SingleInstance>(QString::fromLatin1(InstanceLockName));
    if (instance_->claim()) {
        if (instance_->tookOverTheLock())
            takeOverFromEndingCopy();
    } else if (!runAsSecondCopy()) {
        return false;
    }
    instance_->deferAnswers(); // until the windows exist
    return true;
}

// A second copy restores the first, hands over an automated-contact request when its command line has one,
// and ends without deleting the globals, so it writes nothing. A request the first copy holds keeps this copy
// until it is taken up or refused; a message the first copy does not answer in time still waits there and runs
// when the first copy can take it. A first copy that is ending refuses the messages,
// or has stopped answering: this copy then takes its place and goes on as the first (true), or hands its
// messages to a copy that took that place before it.
bool Startup::runAsSecondCopy()
{
    step(QStringLiteral("second copy"));
    application_.setApplicationDisplayName(QString::fromLatin1(ClosingTitle));
    while (handOverToRunningCopy() == HandOver::RunningCopyEnding) {
        // Timed from the refusal: a request held by the running copy may have waited for minutes.
        const QDeadlineTimer endingCopyGone(EndingCopyGoesWithinMs);
        if (instance_->claimOnceFree(int(endingCopyGone.remainingTime()))) {
            takeOverFromEndingCopy();
            return true;
        }
        if (endingCopyGone.hasExpired()) {
            if (Core->CommandLineStartsContact())
                Core->TellContactRequestDropped(QStringLiteral("the running Kestrum was ending and had not ended "
                                                               "%1 seconds later.")
                                                    .arg(EndingCopyGoesWithinMs / 1000));
            return false;
        }
    }
    return false;
}

Startup::HandOver Startup::handOverToRunningCopy()
{
    if (!instance_->findWindow(QString::fromLatin1(TFormMain::Title), FindTimeoutMs)) {
        if (instance_->runningCopyGone())
            return HandOver::RunningCopyEnding;
        if (Core->CommandLineStartsContact())
            Core->TellContactRequestDropped(QStringLiteral("the running Kestrum did not take it: its main window "
                                                           "shows an open setup file, or did not answer."));
        return HandOver::Done;
    }
    std::vector<int> messages{WM_RESTORE_APP, WM_SECOND_INSTANCE};
    if (Core->CommandLineStartsContact())
        messages.push_back(WM_EXTERNAL_AUTOMATION);
    for (const int message : messages) {
        if (!instance_->sendMessage(message, SendTimeoutMs) && instance_->runningCopyEnding())
            return HandOver::RunningCopyEnding;
    }
    return HandOver::Done;
}

// The services of this copy read the settings before the ending copy stored its own: they are made again,
// and what they read before is dropped unwritten. The windows are titled as at any start.
void Startup::takeOverFromEndingCopy()
{
    application_.setApplicationDisplayName(QString());
    platform::Registry::discardWrites(true);
    deleteGlobal(Core);
    deleteGlobal(MsgBox);
    deleteGlobal(Langs);
    platform::Registry::discardWrites(false);
    makeServices();
}

void Startup::makeModels()
{
    step(QStringLiteral("make MarlotModel"));
    MarlotModel = new TMarlot;
    MarlotModel->SetHost(marlotHost_.get());
    MarlotModel->SetReplyHost(replyHost_.get());
    step(QStringLiteral("make EnergyLogger"));
    EnergyLogger = new TEnergyLogger;
    EnergyLogger->Attach(*MarlotModel, *replyHost_, *energyHost_);
}

// The main window alone decides when the program ends, and a request from the system to end closes it. Once
// the windows have gone, the request answers the last question the end asks, so that nothing holds it up.
void Startup::initialiseApplication()
{
    step(QStringLiteral("initialise application"));
    application_.setQuitOnLastWindowClosed(false);
    closeRequests_ = std::make_unique<CloseRequestNotifier>();
    QObject::connect(closeRequests_.get(), &CloseRequestNotifier::closeRequested, [] {
        if (FormMain && Core)
            FormMain->CloseOnSystemRequest();
        else
            platform::ui::rejectOpenDialogs();
    });
}

void Startup::showSplash()
{
    step(QStringLiteral("show splash"));
    Splash = new TSplash;
    Splash->show();
    application_.processEvents();
}

template <class Form>
void Startup::createWindow(Form*& global)
{
    const QString className = QString::fromLatin1(Form::staticMetaObject.className());
    step(QStringLiteral("create ") + className);
    global = new Form;
    windows_.push_back({className, [&global] { deleteGlobal(global); }});
}

// The first window made is the main window; the order is the one the windows' set-up relies on.
void Startup::createWindows()
{
    createWindow(FormMain);
    QObject::connect(FormMain, &TFormMain::Closed, &application_, [this] {
        mainWindowClosed_ = true;
        QCoreApplication::exit(0);
    });
    createWindow(FormGraphView);
    createWindow(FormAuto);
    createWindow(FormChannelEdit);
    createWindow(FormChannels);
    createWindow(FormComms);
    FormComms->SetWindowHost(FormMain->CommsWindow());
    FormComms->SetReplyHost(replyHost_.get());
    createWindow(FormCR);
    createWindow(FormDebug);
    createWindow(FormDownload);
    createWindow(FormEUHelper);
    createWindow(FormExport);
    createWindow(FormInfo);
    createWindow(FormMetering);
    createWindow(FormPhoneEdit);
    createWindow(FormPhoneList);
    createWindow(FormMlSettings);
    createWindow(FormView);
    createWindow(FormAlarms);
    createWindow(FormAlarmEdit);
    createWindow(SelectChansForm);
    createWindow(FormDATView);
    createWindow(FormEditThreshold);
    createWindow(FormGraphSetup);
    createWindow(FormThresholds);
    createWindow(RangeEditorForm);
    createWindow(FormShowReadings);
    createWindow(FormPassword);
    createWindow(FormMeterGraph);
    takeRequestsOfOtherCopies(*instance_);
    createWindow(FormEditNotes);
    createWindow(FormTxRelAndBat);
    createWindow(FormEnterNote);
    createWindow(FormDeleteRange);
    createWindow(FormMemUtils);
    createWindow(FormMultChanSelect);
    createWindow(FormEnergyMeter);
    createWindow(FormMultSetup);
    createWindow(FormEnergySettings);
    createWindow(FormCalendar);
    createWindow(FormUsers);
    createWindow(FormLogin);
    createWindow(FormAudit);
}

void Startup::takeRequestsOfOtherCopies(SingleInstance& instance)
{
    instance.setWindowFinder([](const QString& title) { return FormMain && FormMain->BearsTitle(title); });
    instance.setDispatcher([](int message) {
        if (FormMain)
            FormMain->Dispatch(message);
    });
    instance.setRefusal([] { return Core && Core->Activity.ending(); });
    instance.setPassing([](int message) { return message != WM_EXTERNAL_AUTOMATION; });
    instance.setHold([](int, bool waits) { return contactRequestWaitsUntil(waits); });
    QObject::connect(&instance, &SingleInstance::messageWaits, [](int message, const QString& until) {
        if (Core && message == WM_EXTERNAL_AUTOMATION)
            Core->TellContactRequestWaits(until.isEmpty() ? QStringLiteral("the request before it has been made.")
                                                          : until);
    });
    QObject::connect(&instance, &SingleInstance::messageRefused, [](int message, bool requesterLeft) {
        if (Core && requesterLeft && message == WM_EXTERNAL_AUTOMATION)
            Core->TellContactRequestDropped(QStringLiteral("Kestrum was ending, and the copy that asked had left."));
    });
    QObject::connect(FormMeterGraph->Question, &ReadingsQuestion::Closed, &instance,
                     &SingleInstance::handleWaitingMessages);
}

namespace {

// A box or dialog the user must answer. The automated contact's window is not one (the contact holds a request
// itself), nor are the windows of a download under way: a request under them is dropped.
bool aQuestionIsOpen()
{
    if (FormMeterGraph && FormMeterGraph->Question->IsOpen())
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != FormAuto && !(FormDownload && FormDownload->DownloadUnderWay());
}

} // namespace

// An automated contact runs each of its steps, from the port's opening to its last, before the next request
// is made, whatever started it: the user, the command line or a request. A request told that it waits is made,
// never dropped: what would drop it (offline work, a download under way) holds it too. The user's own contact is
// theirs from the contact wizard's first step: a request waits until the user starts it or leaves the wizard, and
// never dials a number still being typed.
QString Startup::contactRequestWaitsUntil(bool waits)
{
    if (!Core)
        return {};
    const UnderWay& activity = Core->Activity;
    if (activity.askingAboutExit())
        return QStringLiteral("the exit's questions are answered.");
    if (aQuestionIsOpen())
        return QStringLiteral("the question or dialog now open is answered.");
    if (activity.unattended())
        return QStringLiteral("the automated contact under way has ended.");
    if (activity.disconnecting())
        return QStringLiteral("the disconnect has ended.");
    if (activity.userInContactWizard())
        return QStringLiteral("the contact the user is setting up in the contact wizard is started or left.");
    if (activity.isContactBeingMade())
        return QStringLiteral("the contact being made is connected or has failed.");
    if (waits && Core->ConnectionMode == 1)
        return QStringLiteral("the work offline has ended.");
    if (waits && FormDownload && FormDownload->DownloadUnderWay())
        return QStringLiteral("the download under way has ended.");
    return {};
}

// A lock left unlocked at the last exit asks for its password before the main window is used. A start for an
// automated contact may have nobody at the screen: it locks the lock without asking, as a cancelled prompt does.
void Startup::askProtectionPassword()
{
    step(QStringLiteral("protection password"));
    if (FormPassword->ProtectionState != ProtectionUnlocked)
        return;
    if (Core->Activity.contactEndsProgram() || !FormPassword->AskProtectionPassword())
        FormPassword->ProtectionState = ProtectionLocked;
}

void Startup::freeSplash()
{
    step(QStringLiteral("free splash"));
    deleteGlobal(Splash);
}

// A contact started by the command line can end the program before the loop: the loop is then not entered.
void Startup::runMessageLoop()
{
    step(QStringLiteral("message loop"));
    if (!mainWindowClosed_) {
        if (!FormMain->isVisible())
            FormMain->show();
        application_.run();
    }
    // The shut-down begins: a copy started from now on waits for this one's end, and then becomes the first.
    instance_->stopAnswering();
}

void Startup::deleteGlobals()
{
    step(QStringLiteral("delete MarlotModel"));
    deleteGlobal(MarlotModel);
    step(QStringLiteral("delete Core"));
    deleteGlobal(Core);
    step(QStringLiteral("delete MsgBox"));
    deleteGlobal(MsgBox);
    step(QStringLiteral("delete Langs"));
    deleteGlobal(Langs);
    step(QStringLiteral("delete EnergyLogger"));
    deleteGlobal(EnergyLogger);
}

// Last made, first destroyed, as the application object frees what it owns.
void Startup::destroyWindows()
{
    deleteGlobal(Splash);
    for (auto window = windows_.rbegin(); window != windows_.rend(); ++window) {
        step(QStringLiteral("destroy ") + window->className);
        window->destroy();
    }
    windows_.clear();
}
