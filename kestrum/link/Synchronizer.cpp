/*
 * Runs a function on the context object's thread and blocks the caller until it has run or the
 * Synchronizer is cancelled. The cancel flag and the wake-up live in a shared block that queued
 * calls also hold.
 */
#include "Synchronizer.h"

#include <QThread>

Synchronizer::Synchronizer(QObject* context) : context_(context), shared_(std::make_shared<Shared>()) {}

bool Synchronizer::Synchronize(const std::function<void()>& fn)
{
    if (cancelled() || !context_)
        return false;
    // Waiting here would block the very thread that must run fn.
    if (QThread::currentThread() == context_->thread()) {
        fn();
        return true;
    }
    auto done = std::make_shared<bool>(false);
    // Copies keep the block and flag alive for a queued call that runs after Synchronize has
    // returned.
    auto shared = shared_;
    QMetaObject::invokeMethod(
        context_,
        [shared, done, fn] {
            {
                std::lock_guard lock(shared->mutex);
                // Checked under the mutex so a cancel made before the queued call runs keeps fn
                // from running.
                if (shared->cancelled)
                    return;
            }
            fn();
            std::lock_guard lock(shared->mutex);
            *done = true;
            shared->finished.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    shared->finished.wait(lock, [&] { return *done || shared->cancelled; });
    return *done;
}

void Synchronizer::cancel()
{
    std::lock_guard lock(shared_->mutex);
    shared_->cancelled = true;
    shared_->finished.notify_all();
}

bool Synchronizer::cancelled() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->cancelled;
}
