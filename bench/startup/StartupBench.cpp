// Target (Release build, offscreen): BM_Startup's median_ms, from the making of the application object to the
// main window's first paint, at most 100 ms.
//
// Each iteration starts the program afresh in a process of its own (this program, with --one-start), so that it
// pays what every real start pays once (fonts, styles, plug-ins), and runs it as a user would: the services,
// the single-copy lock, the models, the splash screen, every long-lived window, the command line and the
// message loop, which is left as soon as the main window has painted. The iterations share one settings store:
// the first is a first start, the others read what the one before saved. The counters give, in milliseconds and
// as medians over the iterations, each step of the start-up order, the ten windows that take longest to make,
// with_process_ms, which adds the process's own start (loading the program and its libraries), and
// processor_ms, the processor time of the start, which a busy machine inflates less than the others.

#include "BenchSize.h"
#include "kestrum/core/Startup.h"
#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <cstring>
#include <map>
#include <vector>

namespace {

const char* const OneStartOption = "--one-start";
QString storeFile;
QString programFolder;
QProcessEnvironment childEnvironment; // the desktop's files (file types, program entry) go to the benchmark's folder

// The steps of the start-up order, each with the first step name that begins it.
const std::vector<std::pair<QString, QString>> StartupOrder{
    {"application object", "0 application object"},
    {"make Langs", "1 services"},
    {"single instance", "2 single instance"},
    {"make MarlotModel", "3 models"},
    {"initialise application", "4 application and splash"},
    {"create TFormMain", "5 windows"},
    {"protection password", "6 protection password"},
    {"refresh status window", "7 status and command line to main window shown"},
};

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Notes when the main window first paints, and then closes it as the user would.
class FirstPaint : public QObject {
public:
    qint64 paintedAt = -1;
    std::clock_t processorAt = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAt < 0) {
            paintedAt = steadyNs();
            processorAt = std::clock();
            QTimer::singleShot(0, [] {
                Core->Confirmations = false;
                FormMain->close();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The child: one start of the program. Writes a line "<step>\t<ms>" for each step up to the main window's
// first paint, then "painted at\t<steady clock ns>", "message boxes\t<count>" and "processor ms\t<ms>", the
// processor time the start took.
int runOneStart(char* programName)
{
    const qint64 begin = steadyNs();
    const std::clock_t processorBegin = std::clock();
    int argc = 1;
    char* argv[] = {programName, nullptr};
    platform::ui::Application application(argc, argv);
    platform::Registry::setStoreFile(storeFile);
    platform::setProgramDirForTesting(programFolder);
    int messages = 0;
    TMsgBox::setAnswererForTesting([&messages](const QString&, const QString&, int) {
        ++messages;
        return MsgBoxStyle::IDOK;
    });

    QTextStream out(stdout);
    FirstPaint firstPaint;
    QString current = QStringLiteral("application object");
    qint64 currentStart = begin;
    const auto finishStep = [&](qint64 now) { out << current << '\t' << double(now - currentStart) / 1e6 << Qt::endl; };
    Startup startup(application);
    startup.setStepObserver([&](const QString& step) {
        if (firstPaint.paintedAt >= 0)
            return;
        const qint64 now = steadyNs();
        finishStep(now);
        current = step;
        currentStart = now;
        if (step == "message loop")
            FormMain->installEventFilter(&firstPaint);
    });
    startup.run();
    finishStep(firstPaint.paintedAt);
    out << "painted at\t" << firstPaint.paintedAt << '\n' << "message boxes\t" << messages << '\n'
        << "processor ms\t" << double(firstPaint.processorAt - processorBegin) * 1e3 / CLOCKS_PER_SEC << '\n';
    return 0;
}

struct OneStart {
    std::vector<std::pair<QString, double>> steps; // in their order
    qint64 paintedAt = 0;
    int messages = 0;
    double processorMs = 0;
};

OneStart startOnce(qint64& launchedAt)
{
    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    launchedAt = steadyNs();
    child.start(QCoreApplication::applicationFilePath(), {OneStartOption, storeFile, programFolder});
    child.waitForFinished(-1);
    OneStart result;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2)
            continue;
        const QString name = QString::fromUtf8(fields[0]);
        if (name == "painted at")
            result.paintedAt = fields[1].toLongLong();
        else if (name == "message boxes")
            result.messages = fields[1].toInt();
        else if (name == "processor ms")
            result.processorMs = fields[1].toDouble();
        else
            result.steps.push_back({name, fields[1].toDouble()});
    }
    return result;
}

void BM_Startup(benchmark::State& state)
{
    std::vector<double> totals;
    std::vector<double> withProcess;
    std::vector<double> processor;
    std::map<QString, std::vector<double>> orderTimes;
    std::map<QString, std::vector<double>> windowTimes;
    int messages = 0;
    for (auto _ : state) {
        qint64 launchedAt = 0;
        const OneStart start = startOnce(launchedAt);
        std::map<QString, double> orderSums;
        QString order;
        double total = 0;
        for (const auto& [step, ms] : start.steps) {
            for (const auto& [first, name] : StartupOrder)
                if (step == first)
                    order = name;
            orderSums[order] += ms;
            total += ms;
            if (step.startsWith("create "))
                windowTimes[step.mid(7)].push_back(ms);
        }
        if (start.paintedAt <= 0) {
            state.SkipWithError("the program did not show its main window");
            return;
        }
        for (const auto& [name, ms] : orderSums)
            orderTimes[name].push_back(ms);
        totals.push_back(total);
        withProcess.push_back(double(start.paintedAt - launchedAt) / 1e6);
        messages += start.messages;
        processor.push_back(start.processorMs);
        state.SetIterationTime(total / 1e3);
    }
    state.counters["median_ms"] = median(totals);
    state.counters["first_start_ms"] = totals.front();
    state.counters["with_process_ms"] = median(withProcess);
    state.counters["processor_ms"] = median(processor);
    state.counters["message_boxes"] = messages;
    for (const auto& [name, times] : orderTimes)
        state.counters[name.toStdString()] = median(times);
    std::vector<std::pair<double, QString>> windows;
    for (const auto& [window, times] : windowTimes)
        windows.push_back({median(times), window});
    std::sort(windows.rbegin(), windows.rend());
    for (size_t i = 0; i < windows.size() && i < 10; ++i)
        state.counters[QStringLiteral("slowest %1 %2").arg(i + 1, 2, 10, QChar('0')).arg(windows[i].second).toStdString()] = windows[i].first;
}

} // namespace

BENCHMARK(BM_Startup)->UseManualTime()->Iterations(benchsize::pick(15, 1))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) // a display server may be named: QT_QPA_PLATFORM=xcb
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], OneStartOption) == 0) {
        storeFile = QString::fromLocal8Bit(argv[2]);
        programFolder = QString::fromLocal8Bit(argv[3]);
        return runOneStart(argv[0]);
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    storeFile = folder.filePath("settings.reg");
    programFolder = folder.path();
    childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert("XDG_DATA_HOME", folder.filePath("data"));
    childEnvironment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    // A runtime folder of its own: a Kestrum already running for this user would take each start over.
    childEnvironment.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
    QFile::copy(QStringLiteral(LEXEN_FILE), folder.filePath("Lexen.dll"));
    QFile::copy(QStringLiteral(LEXEN_FILE).replace("Lexen.dll", "Kestrum.ini"), folder.filePath("Kestrum.ini"));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
