// logger-sim: a simulated 1000-series logger on a pseudo-terminal. Prints the device to give Kestrum as its
// serial port (the setting ComPortDevice<n>) and answers until interrupted.
//
//   logger-sim                 one logger on a direct cable
//   logger-sim 1 2 17          a network of loggers with these addresses
//   logger-sim --modem [...]   the same behind a simulated AT-command modem; prints the modem's device (the
//                              setting ModemDevice) instead
//   --checksums                the identification carries the configuration checksums (0,0 without it)
//   --log FILE                 one line per event in FILE: "wake N", or a frame's letter and data in hex
//   --trace                    one line per received frame on stderr: its letter and data in hex
//   --write-card DIR           writes DIR/Marlot.tad as the logger writes its memory onto a card, and exits;
//     --card-header 20|26      the card header's length (26 carries the wrap offset)
//     --card-wrap W            the data wrapped: the oldest data start at reverse index W
//     --card-size BYTES        the card file's size (zeros before the image)
//   --runs N[xS]               N recorded runs of S reading sets (default 50), run k's text "Run k"
//   --channels N               a logger of N channels (9 to 255), the last the time channel (default 9)
//   --status C                 the log status character ('0' reset, '1' not logging, '3' logging ...)
//   --in-use                   every channel in use, the time channel on its range
//   --event C                  input C (from 0) is an event channel
//   --meter C:W,W,...          the words input C gives the readings request in turn (decimal or 0x hex), the
//                              last one repeating; marker codes such as 0xFFA1 included
//   --alarms L                 hardware alarms of the layout L: 3 log period, 5 start levels, 9 start and stop
//                              levels, 17 flags and delay, 21 the twenty alarm programs
//   --energy                   an energy logger with three meters on its bus, at addresses 5, 7 and 11

#include "ModemPtyRunner.h"
#include "PtyRunner.h"
#include "SimCard.h"
#include "SimEnergyCommands.h"
#include "SimEventLog.h"
#include "SimRuns.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

namespace {

struct Options {
    bool modem = false;
    bool checksums = false;
    bool trace = false;
    const char* logFile = nullptr;
    const char* cardFolder = nullptr;
    SimCardOptions card;
    int runs = -1; // the default run
    int readingSets = SimGuesses::SampleRunReadingSets;
    char status = 0;
    int alarmLayout = 0;
    int channels = 0;
    bool allInUse = false;
    std::vector<size_t> eventChannels;
    std::map<size_t, std::vector<uint16_t>> meterScript;
    bool energy = false;
    std::vector<uint32_t> addresses;
};

// "C:W,W,..." as input C's scripted readings.
void addMeterScript(Options& options, const char* text)
{
    char* end = nullptr;
    const size_t channel = std::strtoul(text, &end, 10);
    std::vector<uint16_t>& words = options.meterScript[channel];
    while (end && (*end == ':' || *end == ','))
        words.push_back(uint16_t(std::strtoul(end + 1, &end, 0)));
}

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--modem") == 0)
            options.modem = true;
        else if (std::strcmp(argv[i], "--checksums") == 0)
            options.checksums = true;
        else if (std::strcmp(argv[i], "--trace") == 0)
            options.trace = true;
        else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            options.logFile = argv[++i];
        else if (std::strcmp(argv[i], "--write-card") == 0 && i + 1 < argc)
            options.cardFolder = argv[++i];
        else if (std::strcmp(argv[i], "--card-header") == 0 && i + 1 < argc)
            options.card.headerLength = std::atoi(argv[++i]) == 26 ? 26 : 20;
        else if (std::strcmp(argv[i], "--card-wrap") == 0 && i + 1 < argc)
            options.card.wrapAt = std::strtoll(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--card-size") == 0 && i + 1 < argc)
            options.card.fileSize = std::strtoll(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &options.runs, &options.readingSets);
        else if (std::strcmp(argv[i], "--channels") == 0 && i + 1 < argc)
            options.channels = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--energy") == 0)
            options.energy = true;
        else if (std::strcmp(argv[i], "--status") == 0 && i + 1 < argc)
            options.status = argv[++i][0];
        else if (std::strcmp(argv[i], "--alarms") == 0 && i + 1 < argc)
            options.alarmLayout = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--in-use") == 0)
            options.allInUse = true;
        else if (std::strcmp(argv[i], "--event") == 0 && i + 1 < argc)
            options.eventChannels.push_back(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--meter") == 0 && i + 1 < argc)
            addMeterScript(options, argv[++i]);
        else
            options.addresses.push_back(uint32_t(std::strtoul(argv[i], nullptr, 10)));
    }
    return options;
}

void configure(PtyRunner& logger, const Options& options, std::FILE* log)
{
    logger.withSim([&](LoggerSim& sim) {
        if (!options.addresses.empty())
            sim.setNetwork(options.addresses);
        for (size_t i = 0; i < std::max<size_t>(options.addresses.size(), 1); ++i) {
            SimLogger& logger = sim.logger(i);
            logger.reportsChecksums = options.checksums;
            if (options.runs >= 0)
                SimRuns::setRuns(logger, options.runs, options.readingSets);
            if (options.channels > 0)
                logger.setChannelCount(uint8_t(std::clamp(options.channels, int(SimGuesses::NoChannels), 255)));
            if (options.allInUse)
                logger.useAllChannels();
            for (const size_t channel : options.eventChannels) {
                if (channel + 1 < logger.channelRanges.size())
                    logger.makeEventChannel(channel);
            }
            logger.meterScript = options.meterScript;
            if (options.status != 0)
                logger.logStatus = options.status;
            if (options.alarmLayout != 0)
                logger.setup.useAlarmLayout(options.alarmLayout);
            if (options.energy)
                SimEnergyCommands::makeEnergyLogger(logger);
        }
        if (log || options.trace) {
            sim.setEventObserver([log, trace = options.trace](const LoggerSim::Event& event) {
                const QByteArray line = SimEventLog::line(event);
                if (log) {
                    std::fprintf(log, "%s\n", line.constData());
                    std::fflush(log);
                }
                if (trace && event.kind == LoggerSim::Event::Kind::Frame)
                    std::fprintf(stderr, "%s\n", line.constData());
            });
        }
    });
}

// Starts the runner, prints its device and answers until SIGINT or SIGTERM.
template <typename Runner>
int serve(Runner& runner, const sigset_t& stopSignals)
{
    if (!runner.start()) {
        std::fprintf(stderr, "logger-sim: %s\n", qPrintable(runner.errorString()));
        return 1;
    }
    std::printf("%s\n", qPrintable(runner.devicePath()));
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    runner.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    const Options options = parseOptions(argc, argv);
    if (options.cardFolder) {
        if (SimCard::writeCard(QString::fromLocal8Bit(options.cardFolder), SimLogger(), options.card))
            return 0;
        std::fprintf(stderr, "logger-sim: cannot write %s/Marlot.tad\n", options.cardFolder);
        return 1;
    }
    std::FILE* log = nullptr;
    if (options.logFile && !(log = std::fopen(options.logFile, "w"))) {
        std::fprintf(stderr, "logger-sim: cannot write %s\n", options.logFile);
        return 1;
    }
    int result = 0;
    if (options.modem) {
        ModemPtyRunner runner;
        configure(runner.logger(), options, log);
        result = serve(runner, stopSignals);
    } else {
        PtyRunner runner;
        configure(runner, options, log);
        result = serve(runner, stopSignals);
    }
    if (log)
        std::fclose(log);
    return result;
}
