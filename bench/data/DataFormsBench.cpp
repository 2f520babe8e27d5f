// The calendar chooser and the viewer of exported files on large inputs.
// BM_CalendarScan: 200 DAT files of 1 MB scanned and their months built, against a plain read of the same
// files; "x_plain_read" is the scan's time over the read's (target: at most 1.5).
// BM_ViewerGrid: a 100,000-line, 17-column export loaded and split into the viewer's grid (target: 2 s).

#include "BenchSize.h"
#include "LargeDatFile.h"

#include "kestrum/data/forms/TFormCalendar.h"
#include "kestrum/data/forms/TFormView.h"
#include "kestrum/data/forms/TMonthGrid.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// Tiny runs write 2 files; BM_CalendarScan fails unless exactly this many entries come back.
const int DatFiles = benchsize::pick(200, 2);
constexpr int Channels = 8;
const int SetsPerFile = benchsize::pick(65'000, 100); // 65,000 sets of 16 bytes: about 1 MB
const int ExportLines = benchsize::pick(100'000, 100);
constexpr int ExportColumns = 17;

// One temporary folder for the whole process, made on first use and removed at exit; it holds the
// DAT files, the export and the settings store.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

using benchdat::secondsOf;

// Each file holds one run within one month; the files cover 200 months.
QString datFolder()
{
    // Built once on the first call; later calls return the same path without writing again.
    static const QString folder = [] {
        const QString path = scratch().path() + "/data";
        QDir().mkpath(path);
        for (int i = 0; i < DatFiles; ++i) {
            datbuilder::DatFile file = datbuilder::loggingChannelsFile(Channels);
            datbuilder::RunRecord run = datbuilder::countingRun(SetsPerFile, Channels);
            // The fifth field cycles 1 to 12 and the sixth rises every 12 files, so file 25 gets 2
            // and 12; start and end differ only in the third and fourth fields.
            run.start = {0, 0, 10, 3, uint8_t(i % 12 + 1), uint8_t(i / 12 + 10)};
            run.end = {0, 0, 14, 25, uint8_t(i % 12 + 1), uint8_t(i / 12 + 10)};
            file.runs.push_back(run);
            // Three-digit zero-padded names, such as file007.dat, keep name order equal to
            // creation order.
            QFile out(path + QStringLiteral("/file%1.dat").arg(i, 3, 10, QChar(u'0')));
            if (out.open(QIODevice::WriteOnly))
                out.write(file.bytes());
        }
        return path;
    }();
    return folder;
}

// Returns the total bytes of every .dat file, each read whole; a file that will not open adds
// nothing.
qint64 readAllFiles(const QString& folder)
{
    qint64 bytes = 0;
    for (const QString& name : QDir(folder).entryList({"*.dat"}, QDir::Files, QDir::Name)) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    return bytes;
}

void BM_CalendarScan(benchmark::State& state)
{
    const QString folder = datFolder();
    TFormCalendar calendar;
    double scanSeconds = 0;
    double readSeconds = 0;
    qint64 bytes = 0;
    std::size_t entries = 0;
    for (auto _ : state) {
        scanSeconds += secondsOf([&] {
            calendar.ScanDataFolder(folder);
            calendar.BuildMonths();
        });
        // Untimed: the entry count is kept for the check after the loop, and Months is emptied so
        // the next BuildMonths starts fresh.
        state.PauseTiming();
        entries = calendar.Entries.size();
        calendar.Months.clear();
        readSeconds += secondsOf([&] { bytes = readAllFiles(folder); });
        state.ResumeTiming();
    }
    // Only the last iteration's count is checked.
    if (entries != std::size_t(DatFiles))
        state.SkipWithError("not every file loaded");
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["x_plain_read"] = scanSeconds / readSeconds;
}

QString exportFile()
{
    static const QString path = [] {
        QByteArray text = "\"Date\",\"Time\"";
        // Each column name is split after the hex escape so that C is not read as another hex
        // digit.
        for (int column = 2; column < ExportColumns; ++column)
            text += ",\"Channel " + QByteArray::number(column - 1) + " (\xB0" "C)\"";
        text += "\r\n";
        for (int line = 1; line < ExportLines; ++line) {
            text += "01/06/2024,12:" + QByteArray::number(line % 60).rightJustified(2, '0') + ":00";
            for (int column = 2; column < ExportColumns; ++column)
                text += ',' + QByteArray::number(line % 1000 + column * 0.1, 'f', 1);
            text += "\r\n";
        }
        const QString file = scratch().path() + "/export.x01";
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return file;
    }();
    return path;
}

void BM_ViewerGrid(benchmark::State& state)
{
    const QString path = exportFile();
    for (auto _ : state) {
        // A fresh view each iteration, so loading and splitting into the grid are timed together.
        TFormView view;
        if (!view.ViewFile(path))
            state.SkipWithError("the export did not load");
        view.SpeedButtonGridClick();
    }
}

} // namespace

BENCHMARK(BM_CalendarScan)->Unit(benchmark::kMillisecond)->Iterations(benchsize::pick(20, 1));
BENCHMARK(BM_ViewerGrid)->Unit(benchmark::kMillisecond)->Iterations(benchsize::pick(3, 1));

int main(int argc, char** argv)
{
    // Runs without a display unless a platform was already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Settings go to the scratch folder before any benchmark runs.
    platform::Registry::setStoreFile(scratch().path() + "/registry.reg");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
