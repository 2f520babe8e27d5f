#include "TestEnvironment.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
QTemporaryDir* scratch = nullptr;
}

// The font library keeps its configuration until the application object goes; a test process that ends with
// exit() (a death test) never gets there, which the leak checker would count against the test. On a desktop Qt's X11
// platform connects to the session's D-Bus, whose library keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }

namespace testing_env {

QString tempDir() { return scratch->path(); }

QString fixturePath(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("KESTRUM_TEST_FIXTURES")) + "/" + name;
}

QString writeTempFile(const QString& name, const QByteArray& bytes)
{
    const QString path = tempDir() + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

bool spinUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!cond()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return true;
}

bool onDesktop() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void showWindow(QWidget& window)
{
    window.show();
    QCoreApplication::processEvents();
    if (onDesktop())
        spinUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
}

int runProgramAlongside(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                        QByteArray* standardError)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(standardError ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    if (standardError)
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [&] { *standardError += process.readAllStandardError(); });
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    loop.exec();
    if (standardError)
        *standardError += process.readAllStandardError();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

} // namespace testing_env

// Windows open whole on the screen: offscreen, tests have a screen the size of a desktop's, on which the sizes
// they give windows fit, rather than the platform's small square.
static QString desktopSizedScreen(const QString& folder)
{
    const QString path = folder + "/screen.json";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    return path;
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    scratch = &dir;
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (dir.path() + "/runtime").toLocal8Bit());
    QDir().mkpath(dir.path() + "/runtime");
    QFile::setPermissions(dir.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + desktopSizedScreen(dir.path()).toLocal8Bit());
    platform::ui::Application app(argc, argv);
    platform::ui::Application::setExceptionReporterForTesting(
        [](const QString& message) { ADD_FAILURE() << "Exception in a handler: " << message.toStdString(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
