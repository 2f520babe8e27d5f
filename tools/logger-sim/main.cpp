// logger-sim: a simulated 1000-series logger on a pseudo-terminal. Prints the device to give Kestrum as its
// serial port and answers until interrupted; `logger-sim --help` lists its options.

#include "ModemPtyRunner.h"
#include "PtyRunner.h"
#include "SimDeviceLink.h"
#include "SimEventLog.h"
#include "SimOptions.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Exit status for a command line the parser refuses, kept apart from the status 1 used for
// failures while running.
constexpr int Refused = 2;

// Flushes after each line so the log file can be read while the simulator runs.
void writeLogLine(std::FILE* log, const QByteArray& line)
{
    std::fprintf(log, "%s\n", line.constData());
    std::fflush(log);
}

void configure(PtyRunner& runner, const SimOptions& options, std::FILE* log)
{
    // With no addresses only logger 0 is configured; with three addresses, loggers 0, 1 and 2 each
    // get the same options.
    runner.withSim([&](LoggerSim& sim) {
        if (!options.addresses.empty())
            sim.setNetwork(options.addresses);
        for (size_t i = 0; i < std::max<size_t>(options.addresses.size(), 1); ++i)
            SimCommandLineParser::configure(sim.logger(i), options);
        // The observer is installed only when there is somewhere to send events. The log file gets
        // every event, while trace prints only Frame events to stderr.
        if (log || options.trace) {
            sim.setEventObserver([log, trace = options.trace](const LoggerSim::Event& event) {
                const QByteArray line = SimEventLog::line(event);
                if (log)
                    writeLogLine(log, line);
                if (trace && event.kind == LoggerSim::Event::Kind::Frame)
                    std::fprintf(stderr, "%s\n", line.constData());
            });
        }
    });
}

// Starts the runner, links and prints its device and answers until SIGINT, SIGTERM or SIGHUP.
template <typename Runner>
int serve(Runner& runner, const SimOptions& options, const sigset_t& stopSignals)
{
    // A start failure returns 1 before any link is made or any device is printed.
    if (!runner.start()) {
        std::fprintf(stderr, "logger-sim: %s\n", qPrintable(runner.errorString()));
        return 1;
    }
    const std::string device = runner.devicePath().toStdString();
    SimDeviceLink link;
    std::string error;
    if (!options.linkPath.empty() && !link.make(options.linkPath, device, error)) {
        std::fprintf(stderr, "logger-sim: %s\n", error.c_str());
        // Stops the runner before returning so a failed link does not leave the pseudo-terminal
        // served.
        runner.stop();
        return 1;
    }
    // The device path is flushed at once so a process reading stdout gets it without waiting.
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);
    int signal = 0;
    // This only works because main blocked these signals first; it blocks until one of them
    // arrives.
    sigwait(&stopSignals, &signal);
    runner.stop();
    return 0;
}

// Writes the card file from the configured options without starting any runner.
int writeCard(const SimOptions& options)
{
    SimLogger logger;
    SimCommandLineParser::configure(logger, options);
    QString reason;
    if (SimCard::writeCard(QString::fromStdString(options.cardFolder), logger, options.card, &reason))
        return 0;
    std::fprintf(stderr, "logger-sim: cannot write %s/Marlot.tad: %s\n", options.cardFolder.c_str(),
                 qPrintable(reason));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Blocking the stop signals before any runner starts means threads created later inherit the
    // mask. The signals then wait for sigwait in serve instead of ending the process.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, signal);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const SimCommandLine line = SimCommandLineParser::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (line.outcome == SimCommandLine::Outcome::Help) {
        std::fputs(SimCommandLineParser::usage(), stdout);
        return 0;
    }
    if (line.outcome == SimCommandLine::Outcome::Refused) {
        std::fprintf(stderr, "logger-sim: %s\n\n%s", line.refusal.c_str(), SimCommandLineParser::usage());
        return Refused;
    }
    const SimOptions& options = line.options;
    // Card-writing mode returns before the link is checked or a log is opened.
    if (!options.cardFolder.empty())
        return writeCard(options);
    if (!options.linkPath.empty()) {
        // The link path is checked before the log is opened or a runner started, so a bad path
        // fails early.
        if (const std::string refusal = SimDeviceLink::refusal(options.linkPath); !refusal.empty()) {
            std::fprintf(stderr, "logger-sim: %s\n", refusal.c_str());
            return 1;
        }
    }
    std::FILE* log = nullptr;
    // Opening with "w" truncates any existing log.
    if (!options.logFile.empty() && !(log = std::fopen(options.logFile.c_str(), "w"))) {
        std::fprintf(stderr, "logger-sim: cannot write %s\n", options.logFile.c_str());
        return 1;
    }
    int result = 0;
    if (options.modem) {
        ModemPtyRunner runner;
        configure(runner.logger(), options, log);
        // In modem mode, modem lines go to the same log file as the simulator events.
        if (log) {
            runner.withModem([log](ModemFront& front) {
                front.setObserver([log](const QByteArray& what) { writeLogLine(log, SimEventLog::modemLine(what)); });
            });
        }
        result = serve(runner, options, stopSignals);
    } else {
        PtyRunner runner;
        configure(runner, options, log);
        result = serve(runner, options, stopSignals);
    }
    // The log is closed only after serve has stopped the runner, so no observer writes to a closed
    // file.
    if (log)
        std::fclose(log);
    return result;
}
