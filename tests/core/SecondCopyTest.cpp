// The program as two processes: the built program started while a first copy runs, and the built program run
// as the first copy and ended as the system ends it.
#include "CoreTestSupport.h"
#include "TestEnvironment.h"
#include "platform/instance/SingleInstance.h"
#include "kestrum/core/Startup.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/link/forms/TFormComms.h"
#include "kestrum/link/forms/TFormDownload.h"
#include "kestrum/setup/forms/TFormType.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalDialog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <optional>
#include <memory>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ProcessTimeoutMs = 60000;

using core_testing::programEnvironment;
using core_testing::storeFileUnder;

// The environment of a program whose settings, data and runtime folders lie under home.
QProcessEnvironment programEnvironmentUnder(const QString& home)
{
    QDir().mkpath(home + "/runtime");
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = programEnvironment();
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("XDG_DATA_HOME", home + "/data");
    environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
    return environment;
}

int runProgramAlongside(const QStringList& arguments, QByteArray* standardError = nullptr)
{
    return testing_env::runProgramAlongside(QStringLiteral(KESTRUM_PROGRAM), arguments, programEnvironment(),
                                            standardError);
}

// The process that listens on the first copy's socket, or 0 when none does.
qint64 firstCopyProcess()
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::socketPath(QString::fromLatin1(Startup::InstanceLockName)));
    if (!socket.waitForConnected(ProcessTimeoutMs))
        return 0;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.pid;
}

// True once the program, running as the first copy, answers that its main window is there; false at once for
// a copy that another first copy answers for. Never takes the lock itself.
bool windowShown(QProcess& program)
{
    const QString lockName = QString::fromLatin1(Startup::InstanceLockName);
    QDeadlineTimer deadline(ProcessTimeoutMs);
    // Nobody may listen yet, or only on the socket file an ending copy left, until a copy has taken over.
    qint64 listener = 0;
    while ((listener = firstCopyProcess()) == 0) {
        if (deadline.hasExpired() || program.state() != QProcess::Running)
            return false;
        QThread::msleep(20);
    }
    if (listener != program.processId())
        return false;
    SingleInstance probe(lockName);
    if (probe.claim())
        return false;
    while (!probe.findWindow(QString::fromLatin1(TFormMain::Title), 1000)) {
        if (deadline.hasExpired() || probe.runningCopyGone())
            return false;
        QThread::msleep(20);
    }
    return true;
}

class SecondCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core_testing::useProgramFolder();
        core_testing::clearKestrumKey();
        TMsgBox::setAnswererForTesting([](const QString&, const QString&, int) { return MsgBoxStyle::IDOK; });
    }
    void TearDown() override
    {
        TMsgBox::setAnswererForTesting({});
        platform::setLauncherForTesting({});
        core_testing::clearKestrumKey();
    }
};

// This process is the first copy; the built program starts as the second.
TEST_F(SecondCopyTest, RestoresTheFirstCopyAndHandsOverAnAutomatedContactWithoutWritingAnything)
{
    struct Case {
        QStringList arguments;
        QString firstCopyTitle;
        std::vector<int> messages;
    };
    const QString title = QString::fromLatin1(TFormMain::Title);
    const std::vector<Case> cases{
        {{}, title, {WM_RESTORE_APP, WM_SECOND_INSTANCE}},
        {{"/AUTO_DIRECT"}, title, {WM_RESTORE_APP, WM_SECOND_INSTANCE, WM_EXTERNAL_AUTOMATION}},
        {{"/auto_modem:5551234", "/SETUP:ON"}, title, {WM_RESTORE_APP, WM_SECOND_INSTANCE, WM_EXTERNAL_AUTOMATION}},
        {{"/OPEN:/data/run.dss"}, title, {WM_RESTORE_APP, WM_SECOND_INSTANCE}},
        {{"/AUTO_DIRECT"}, title + " - run.dss", {}},
    };
    const QStringList writable{testing_env::tempDir() + "/config", testing_env::tempDir() + "/data"};
    // The first copy brings the desktop's file-type caches up to date with tools it does not wait for. Here they
    // run to their end within its start-up, so that what they write late is not taken for the second copy's.
    platform::setLauncherForTesting([](const platform::LaunchRequest& request) {
        return request.kind == platform::LaunchRequest::Program && QProcess::execute(request.target, request.arguments) == 0;
    });

    Startup startup(*qobject_cast<platform::ui::Application*>(qApp));
    startup.setStepObserver([&](const QString& step) {
        if (step != "message loop")
            return;
        QTimer::singleShot(0, [&] {
            std::vector<int> received;
            QObject::connect(startup.singleInstance(), &SingleInstance::messageHandled,
                             [&](int message) { received.push_back(message); });
            for (const Case& c : cases) {
                SCOPED_TRACE(c.arguments.join(' ').toStdString());
                FormMain->setWindowTitle(c.firstCopyTitle);
                FormMain->showMinimized();
                received.clear();
                std::map<QString, QByteArray> before;
                for (const QString& folder : writable)
                    before.merge(core_testing::snapshot(folder));

                QByteArray told;
                EXPECT_EQ(runProgramAlongside(c.arguments, &told), 0);
                EXPECT_EQ(received, c.messages);
                const bool dropped = c.messages.empty() && c.arguments.contains("/AUTO_DIRECT");
                EXPECT_EQ(told.contains("External automation request detected. The contact was not made"), dropped)
                    << told.toStdString();
                EXPECT_EQ(FormMain->isMinimized(), c.messages.empty());
                std::map<QString, QByteArray> after;
                for (const QString& folder : writable)
                    after.merge(core_testing::snapshot(folder));
                EXPECT_EQ(after, before) << "the second copy wrote something";
            }
            FormMain->close();
        });
    });
    EXPECT_EQ(startup.run(), 0);
}

// The simulated logger, without runs, on the serial port of the programs this process starts and of the
// program it runs itself; its log tells the frames it received. The programs go on waking it while it is
// silent, however long a busy machine takes to bring a request.
class TracedLogger {
public:
    TracedLogger()
    {
        QFile::remove(log_.fileName());
        process_.start(QStringLiteral(LOGGER_SIM_PROGRAM), {"--log", log_.fileName(), "--runs", "0"});
        EXPECT_TRUE(testing_env::spinUntil([this] { return process_.canReadLine(); }));
        platform::Registry registry;
        EXPECT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), true));
        registry.writeString("ComPortDevice1", QString::fromLocal8Bit(process_.readLine()).trimmed());
        registry.writeInteger("WakeUpRetries", 100);
    }
    ~TracedLogger()
    {
        resume();
        process_.terminate();
        process_.waitForFinished();
    }

    // Silent: nothing the programs send is answered until it resumes.
    void pause() { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
    void resume() { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

    // The letters of the frames received since the mark.
    void mark() { markedAt_ = QFileInfo(log_.fileName()).size(); }
    QByteArray received()
    {
        QByteArray letters;
        if (!log_.open(QIODevice::ReadOnly))
            return letters;
        log_.seek(markedAt_);
        for (const QByteArray& line : log_.readAll().split('\n'))
            if (!line.isEmpty() && !line.startsWith("wake"))
                letters += line.at(0);
        log_.close();
        return letters;
    }

private:
    QProcess process_;
    QFile log_{testing_env::tempDir() + "/logger-frames.log"};
    qint64 markedAt_ = 0;
};

// Counts the opens of a file by anybody, this process included.
class FileOpens {
public:
    explicit FileOpens(const QString& path)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(descriptor_, QFile::encodeName(path).constData(), IN_OPEN), 0);
    }
    ~FileOpens() { ::close(descriptor_); }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = ::read(descriptor_, buffer, sizeof buffer)) > 0;)
            opens_ += int(length / sizeof(inotify_event));
        return opens_;
    }

private:
    int descriptor_;
    int opens_ = 0;
};

// This process is the first copy, ending with a setting the user changed; built programs start as soon as the
// shut-down begins and have tried the single-instance lock before the end stores anything. The copy that takes
// over reads what the ending copy stored, and keeps it; of two copies started together, one takes over and the
// other hands it its request, as it would to any running copy.
TEST_F(SecondCopyTest, ACopyStartedWhileTheFirstIsEndingTakesOverWithWhatTheFirstStored)
{
    TracedLogger logger;
    const QString lockFile = SingleInstance::lockFilePath(QString::fromLatin1(Startup::InstanceLockName));
    const std::vector<std::vector<QStringList>> rows{{{}}, {{}, {"/AUTO_DIRECT"}}};
    for (const std::vector<QStringList>& copies : rows) {
        SCOPED_TRACE(copies.size() == 1 ? "one copy" : "two copies together");
        std::vector<std::unique_ptr<QProcess>> later;
        Startup startup(*qobject_cast<platform::ui::Application*>(qApp));
        startup.setStepObserver([&](const QString& step) {
            if (step == "message loop") {
                QTimer::singleShot(0, [] {
                    Core->RoundingIndex = 3;
                    FormMain->close();
                });
            }
            if (step != "delete MarlotModel")
                return;
            logger.mark();
            FileOpens lockOpens(lockFile);
            for (const QStringList& arguments : copies) {
                later.push_back(std::make_unique<QProcess>());
                later.back()->setProcessEnvironment(programEnvironment());
                later.back()->start(QStringLiteral(KESTRUM_PROGRAM), arguments);
                ASSERT_TRUE(later.back()->waitForStarted());
            }
            EXPECT_TRUE(
                testing_env::spinUntil([&] { return lockOpens.count() >= int(copies.size()); }, ProcessTimeoutMs));
        });
        EXPECT_EQ(startup.run(), 0);
        if (copies.size() > 1)
            EXPECT_TRUE(testing_env::spinUntil([&] { return logger.received().contains('X'); }, ProcessTimeoutMs))
                << "the contact was lost";
        for (const std::unique_ptr<QProcess>& copy : later) {
            if (copy->state() == QProcess::Running && windowShown(*copy))
                ::kill(static_cast<pid_t>(copy->processId()), SIGTERM);
            EXPECT_TRUE(copy->state() == QProcess::NotRunning || copy->waitForFinished(ProcessTimeoutMs));
            EXPECT_EQ(copy->exitCode(), 0);
            EXPECT_FALSE(copy->readAllStandardError().contains("The contact was not made"));
        }
        platform::Registry registry;
        ASSERT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
        EXPECT_EQ(registry.readInteger("RoundingIndex"), 3) << "the copy that took over lost the ending copy's setting";
    }
}

// A second copy's request that comes while the first copy is busy ending something, making a contact or asking
// the user is made once the first copy can make it, or by the later copy once the first has gone; a plain start
// then gives a program. A request that waits says so at once. This process is the first copy, with the simulated
// logger; the built program is the later copy.
TEST_F(SecondCopyTest, ARequestThatComesWhileSomethingEndsIsMadeOnceItHasEnded)
{
    enum class Outcome {
        FirstCopyMakesTheContact,
        FirstCopyMakesItOnceFree,
        LaterCopyMakesTheContact,
        LaterCopyIsTheProgram
    };
    struct Row {
        const char* state;
        bool connected;
        QStringList secondCopy;
        // Puts the program in the state and calls the request while it holds.
        std::function<void(const std::function<void()>& request)> enter;
        Outcome outcome;
        // FirstCopyMakesItOnceFree: what holds once the request is made.
        std::function<bool()> free = {};
    };
    TracedLogger logger;
    // The request comes while a command asks its question, which is then answered Yes.
    QString question;
    std::function<void()> whileAsked;
    TMsgBox::setAnswererForTesting([&](const QString& text, const QString&, int) {
        if (text == question && whileAsked)
            std::exchange(whileAsked, {})();
        return MsgBoxStyle::IDYES;
    });
    const auto asking = [&](const QString& text, void (TFormMain::*command)()) {
        return [&, text, command](const std::function<void()>& request) {
            question = text;
            whileAsked = request;
            (FormMain->*command)();
        };
    };
    // What became of the request: it said that it waits, and what held when it was made.
    bool waitTold = false;
    std::optional<bool> freeWhenMade;
    const Row rows[] = {
        {"Disconnect under way", true, {"/AUTO_DIRECT"},
         asking("Are you sure you want to disconnect?", &TFormMain::Disconnect1Click), Outcome::FirstCopyMakesTheContact},
        {"File > Exit's question", false, {}, asking("Are you sure you want to exit Kestrum?", &TFormMain::Exit1Click),
         Outcome::LaterCopyIsTheProgram},
        {"File > Exit, Yes, while the line closes", true, {}, [&](const std::function<void()>& request) {
             logger.pause();
             FormMain->close();
             request();
         }, Outcome::LaterCopyIsTheProgram},
        {"the end after SIGTERM, while the line closes", true, {"/AUTO_DIRECT"}, [&](const std::function<void()>& request) {
             logger.pause();
             FormMain->CloseOnSystemRequest();
             request();
         }, Outcome::LaterCopyMakesTheContact},
        {"Contact > Direct connecting", false, {"/AUTO_DIRECT"}, [&](const std::function<void()>& request) {
             logger.pause();
             FormMain->RadioDirect->setChecked(true);
             FormMain->Direct1Click();
             request();
             logger.resume();
         }, Outcome::FirstCopyMakesItOnceFree, [] { return Core->ConnectionMode == 2; }},
        // Disconnect while the silent logger is woken, or the wake's own failure: the contact is no longer being
        // made, and the request is made then.
        {"Contact > Direct connecting, then ended", false, {"/AUTO_DIRECT"}, [&](const std::function<void()>& request) {
             logger.pause();
             FormMain->RadioDirect->setChecked(true);
             FormMain->Direct1Click();
             request();
             FormMain->ButtonDisconnect->click();
         }, Outcome::FirstCopyMakesTheContact},
        {"Clear's question open", true, {"/AUTO_DIRECT"}, [&](const std::function<void()>& request) {
             TMsgBox::setAnswererForTesting({});
             QTimer::singleShot(0, [&] {
                 const auto boxUp = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
                 ASSERT_TRUE(testing_env::spinUntil(boxUp));
                 // The user put the box away: the second start brings it forward with the program.
                 boxUp()->showMinimized();
                 EXPECT_TRUE(boxUp()->isMinimized()) << "the box is not away";
                 request();
                 testing_env::spinUntil([&] { return waitTold || freeWhenMade.has_value(); }, ProcessTimeoutMs);
                 auto* box = boxUp();
                 ASSERT_TRUE(box);
                 EXPECT_FALSE(box->isMinimized()) << "the box stayed away";
                 box->button(QMessageBox::Yes)->click();
             });
             FormMain->BitBtnClearClick();
             TMsgBox::setAnswererForTesting([](const QString&, const QString&, int) { return MsgBoxStyle::IDYES; });
         }, Outcome::FirstCopyMakesItOnceFree, [] { return !QApplication::activeModalWidget(); }},
    };
    bool automatedWindowShown = false;
    // The line stays silent while the disconnect or the end runs, until the request's contact begins: the
    // disconnect ends once the silent line has failed, the end once the quit timer has run out.
    platform::ui::setModalAnswererForTesting([&](QDialog& dialog) {
        if (auto* namer = qobject_cast<TFormType*>(&dialog)) {
            namer->EditType->setText("Cellar");
            return int(QDialog::Accepted);
        }
        if (&dialog == FormAuto) {
            automatedWindowShown = true;
            logger.resume();
            testing_env::spinUntil([] { return FormAuto->ContactEnded; }, ProcessTimeoutMs);
        }
        return int(QDialog::Rejected);
    });
    const auto settled = [](int mode) { return Core->ConnectionMode == mode && !FormComms->Link.ThreadRunning(); };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        QProcess later;
        later.setProcessEnvironment(programEnvironment());
        // The later copy has said all it had to say, or was told that this copy is ending.
        const int lastMessage = row.secondCopy.isEmpty() ? WM_SECOND_INSTANCE : WM_EXTERNAL_AUTOMATION;
        bool told = false;
        waitTold = false;
        freeWhenMade.reset();
        automatedWindowShown = false;
        Startup startup(*qobject_cast<platform::ui::Application*>(qApp));
        startup.setStepObserver([&](const QString& step) {
            if (step != "message loop")
                return;
            QObject::connect(startup.singleInstance(), &SingleInstance::messageArrived,
                             [&](int message) { told = told || message == lastMessage; });
            QObject::connect(startup.singleInstance(), &SingleInstance::messageRefused, [&] { told = true; });
            QObject::connect(startup.singleInstance(), &SingleInstance::messageWaits, [&] { waitTold = true; });
            QObject::connect(startup.singleInstance(), &SingleInstance::messageHandled, [&](int message) {
                if (message == WM_EXTERNAL_AUTOMATION && row.free && !freeWhenMade)
                    freeWhenMade = row.free();
            });
            QTimer::singleShot(0, [&] {
                if (row.connected) {
                    FormMain->RadioDirect->setChecked(true);
                    FormMain->Direct1Click();
                }
                if (row.connected && !testing_env::spinUntil([&] { return settled(2); }, ProcessTimeoutMs)) {
                    ADD_FAILURE() << "no contact";
                    FormMain->close();
                    return;
                }
                row.enter([&] {
                    logger.mark();
                    later.start(QStringLiteral(KESTRUM_PROGRAM), row.secondCopy);
                    EXPECT_TRUE(testing_env::spinUntil([&] { return told; }, ProcessTimeoutMs));
                });
                if (row.outcome == Outcome::FirstCopyMakesItOnceFree) {
                    EXPECT_TRUE(testing_env::spinUntil([&] { return freeWhenMade.has_value(); }, ProcessTimeoutMs))
                        << "the request was lost";
                    EXPECT_TRUE(waitTold) << "the request did not say that it waits";
                    EXPECT_EQ(freeWhenMade, std::optional<bool>(true)) << "made under what it should wait for";
                    EXPECT_FALSE(automatedWindowShown) << "an automated contact took the line over";
                    testing_env::spinUntil(
                        [] { return !FormDownload->DownloadUnderWay() && !FormComms->Link.ThreadRunning(); },
                        ProcessTimeoutMs);
                    FormMain->close();
                }
                if (row.outcome == Outcome::FirstCopyMakesTheContact) {
                    EXPECT_TRUE(testing_env::spinUntil([&] { return logger.received().contains('X'); }, ProcessTimeoutMs))
                        << "the request was lost";
                    EXPECT_TRUE(testing_env::spinUntil([&] { return FormAuto->ContactEnded && settled(0); }, ProcessTimeoutMs));
                    FormMain->close();
                }
            });
        });
        EXPECT_EQ(startup.run(), 0);
        logger.resume();
        if (row.outcome == Outcome::LaterCopyMakesTheContact)
            EXPECT_TRUE(testing_env::spinUntil([&] { return logger.received().contains('X'); }, ProcessTimeoutMs))
                << "the request was lost";
        if (row.outcome == Outcome::LaterCopyIsTheProgram) {
            EXPECT_TRUE(windowShown(later)) << "the later copy gave no program";
            ::kill(static_cast<pid_t>(later.processId()), SIGTERM);
        }
        EXPECT_TRUE(later.state() == QProcess::NotRunning || later.waitForFinished(ProcessTimeoutMs));
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_FALSE(later.readAllStandardError().contains("The contact was not made"));
    }
    platform::ui::setModalAnswererForTesting({});
}

QString readFullPath()
{
    platform::Registry registry;
    return registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)) ? registry.readString("FullPath")
                                                                           : QString();
}

// The built program is the first copy: it starts, is found by a second copy, and ends cleanly when the system
// asks it to, saving its settings.
TEST(ProgramRun, EndsCleanlyOnRequestAndSavesItsSettings)
{
    const QString home = testing_env::tempDir() + "/first-copy";
    const QProcessEnvironment environment = programEnvironmentUnder(home);

    const QString testStore = platform::Registry::storeFile();
    platform::Registry::setStoreFile(storeFileUnder(home + "/config"));
    core_testing::createSettingsKey(); // so the main window writes FullPath as it is made
    {
        // The automated contact the second copy hands over must not reach a real port.
        platform::Registry registry;
        ASSERT_TRUE(registry.openKey(QString::fromLatin1(TCore::SettingsKey), false));
        registry.writeString("ComPortDevice1", home + "/no-such-port");
        registry.closeKey();
    }

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(KESTRUM_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    // The file types, registered after FullPath, are the last the main window writes as it is made.
    const auto mainWindowMade = [&] {
        return !readFullPath().isEmpty() && QFile::exists(home + "/data/applications/kestrum.desktop");
    };
    QDeadlineTimer deadline(ProcessTimeoutMs);
    while (!mainWindowMade() && !deadline.hasExpired() && first.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_EQ(readFullPath(), QFileInfo(QStringLiteral(KESTRUM_PROGRAM)).absoluteFilePath());

    const auto storeBefore = core_testing::snapshot(home + "/config");
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(KESTRUM_PROGRAM), {"/AUTO_DIRECT"});
    EXPECT_TRUE(second.waitForFinished(ProcessTimeoutMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(core_testing::snapshot(home + "/config"), storeBefore);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    EXPECT_TRUE(first.waitForFinished(ProcessTimeoutMs));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    platform::Registry registry;
    EXPECT_TRUE(registry.openKeyReadOnly(QString::fromLatin1(TCore::SettingsKey)));
    for (const char* value : {"Language", "FullPath", "RoundingIndex", "SetupPath", "MarlotsPath",
                              "PromptForRunText", "KeepAsleep", "Confirmations"})
        EXPECT_TRUE(registry.valueExists(value)) << value;
    registry.closeKey();
    const QString lockFile = QFileInfo(SingleInstance::lockFilePath(QString::fromLatin1(Startup::InstanceLockName))).fileName();
    EXPECT_EQ(QDir(home + "/runtime").entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{lockFile})
        << "the socket is removed at the end; the lock's file stays";
    platform::Registry::setStoreFile(testStore);
}

// The program closed and started again at once: the new copy shows its window.
TEST(ProgramRun, StartedAgainAtOnceAfterItsCloseItShowsAWindow)
{
    const QString home = testing_env::tempDir() + "/restart";
    const QProcessEnvironment environment = programEnvironmentUnder(home);
    // This process reaches the programs' lock through the same runtime folder.
    struct RuntimeFolder {
        QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", saved); }
    } restoreRuntimeFolder;
    qputenv("XDG_RUNTIME_DIR", (home + "/runtime").toLocal8Bit());

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(QStringLiteral(KESTRUM_PROGRAM), {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(windowShown(first));

    QProcess again;
    again.setProcessEnvironment(environment);
    again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    again.start(QStringLiteral(KESTRUM_PROGRAM), {});
    ASSERT_TRUE(again.waitForStarted());
    EXPECT_TRUE(first.waitForFinished(ProcessTimeoutMs));
    EXPECT_TRUE(windowShown(again)) << "the copy started at once has a window";

    ::kill(static_cast<pid_t>(again.processId()), SIGTERM);
    EXPECT_TRUE(again.waitForFinished(ProcessTimeoutMs));
    EXPECT_EQ(again.exitCode(), 0);
}

} // namespace
