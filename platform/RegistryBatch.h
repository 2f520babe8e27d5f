#pragma once
// Writes of several keys that reach the settings store together. While a RegistryBatch lives, every key closed
// on its thread hands its changes to the batch instead of writing them, and commit() merges them all into the
// store in one update, so they are kept all or none. Changes not committed are written when the batch ends.

#include <QString>

namespace platform {

class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // Writes the gathered changes; false when the store could not be written, the changes then kept for
    // another commit.
    bool commit();
    QString errorString() const; // the system's reason why the last commit failed

private:
    friend class Registry;
    struct State;
    State* d;
};

} // namespace platform
