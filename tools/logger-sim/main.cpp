// logger-sim: a simulated 1000-series logger on a pseudo-terminal. Prints the device to give Kestrum as its
// serial port (the setting ComPortDevice<n>) and answers until interrupted.
//
//   logger-sim                 one logger on a direct cable
//   logger-sim 1 2 17          a network of loggers with these addresses
//   logger-sim --modem [...]   the same behind a simulated AT-command modem; prints the modem's device (the
//                              setting ModemDevice) instead

#include "ModemPtyRunner.h"
#include "PtyRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Options {
    bool modem = false;
    std::vector<uint32_t> addresses;
};

Options parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--modem") == 0)
            options.modem = true;
        else
            options.addresses.push_back(uint32_t(std::strtoul(argv[i], nullptr, 10)));
    }
    return options;
}

void configure(PtyRunner& logger, const Options& options)
{
    if (!options.addresses.empty())
        logger.withSim([&](LoggerSim& sim) { sim.setNetwork(options.addresses); });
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
    if (options.modem) {
        ModemPtyRunner runner;
        configure(runner.logger(), options);
        return serve(runner, stopSignals);
    }
    PtyRunner runner;
    configure(runner, options);
    return serve(runner, stopSignals);
}
