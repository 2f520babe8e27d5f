#pragma once
// Imitates storage that reports a write error only when its data is synced (network shares, failing cards):
// while a SyncFailure lives, fdatasync and fsync in this process fail with EIO for every file below a folder,
// after doing nothing. Files elsewhere sync as usual.

#include <QString>

class SyncFailure {
public:
    explicit SyncFailure(const QString& folder);
    ~SyncFailure();
    SyncFailure(const SyncFailure&) = delete;
    SyncFailure& operator=(const SyncFailure&) = delete;

    int refusals() const; // the syncs refused so far
};
