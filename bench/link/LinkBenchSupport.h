#pragma once
// What the download benchmarks share: the link pointed at the simulated logger's device, the event loop run
// until an exchange has ended, and the time per block reported.

#include "kestrum/link/LinkSettings.h"
#include "kestrum/link/TCommsLink.h"
#include "platform/Registry.h"

#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace link_bench {

inline void pointTheLinkAt(const QString& device)
{
    platform::Registry registry;
    registry.openKey(LinkSettings::Key, true);
    registry.writeString(QStringLiteral("ComPortDevice1"), device);
    registry.writeInteger(QStringLiteral("ComPort"), 1);
    registry.writeInteger(QStringLiteral("NormalTimeout"), 500);
}

// Runs the event loop, as the program's main thread does, until the exchange has ended.
inline void waitForTheExchange(const TCommsLink& link)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (!link.ThreadRunning())
            loop.quit();
    });
    check.start(1);
    loop.exec();
}

// Seconds per block, shown with an SI prefix ("u" for microseconds).
inline void reportBlocks(benchmark::State& state, int blocks)
{
    state.SetItemsProcessed(state.iterations() * blocks);
    state.counters["per_block"] = benchmark::Counter(blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace link_bench
