// logger-sim: a simulated 1000-series logger on a pseudo-terminal. Prints the device to give Kestrum as its
// serial port (the setting ComPortDevice<n>) and answers until interrupted.
//
//   logger-sim                 one logger on a direct cable
//   logger-sim 1 2 17          a network of loggers with these addresses

#include "PtyRunner.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    PtyRunner runner;
    if (argc > 1) {
        std::vector<uint32_t> addresses;
        for (int i = 1; i < argc; ++i)
            addresses.push_back(uint32_t(std::strtoul(argv[i], nullptr, 10)));
        runner.withSim([&](LoggerSim& sim) { sim.setNetwork(addresses); });
    }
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
