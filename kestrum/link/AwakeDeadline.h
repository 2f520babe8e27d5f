#pragma once
// The logger counts as awake until a deadline that every good reply header pushes on. The comms thread
// restarts, stops and tests it while the main thread reads it, so it is an atomic time point rather than a
// timer; nothing here needs an event loop.

#include <atomic>
#include <chrono>

class AwakeDeadline {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int DefaultIntervalMs = 11750;

    explicit AwakeDeadline(int intervalMs = DefaultIntervalMs) : intervalMs_(intervalMs) {}

    void restart() { deadline_.store((Clock::now() + std::chrono::milliseconds(intervalMs_.load())).time_since_epoch().count()); }
    void stop() { deadline_.store(Stopped); }
    bool isRunning() const
    {
        const auto deadline = deadline_.load();
        return deadline != Stopped && Clock::now().time_since_epoch().count() < deadline;
    }

    int intervalMs() const { return intervalMs_.load(); }
    void setIntervalMs(int intervalMs) { intervalMs_.store(intervalMs); }

private:
    static constexpr Clock::rep Stopped = 0;
    std::atomic<Clock::rep> deadline_{Stopped};
    std::atomic<int> intervalMs_;
};
