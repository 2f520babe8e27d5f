#pragma once
// Runs a function on the thread of a context object and waits until it has run: the worker's Synchronize.
// It can be cancelled from the context's thread, which wakes a waiting worker at once and stops every queued
// call from running, so shut-down can wait for a worker that is waiting for it, and nothing runs on an owner
// that is going away.

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class Synchronizer {
public:
    explicit Synchronizer(QObject* context);

    // False when the call was cancelled (then fn has not run and will not run).
    bool Synchronize(const std::function<void()>& fn);
    void cancel();
    bool cancelled() const;

private:
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable finished;
        bool cancelled = false;
    };
    QPointer<QObject> context_;
    std::shared_ptr<Shared> shared_;
};
