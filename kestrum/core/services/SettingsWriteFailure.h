#pragma once
// A write of settings that the user confirmed and that did not reach its file: the user is told the file and
// the system's reason, and may make room and retry, or go on without it.

#include <QString>
#include <functional>

namespace platform {
class RegistryBatch;
}

namespace settingswrite {

// "Cannot write settings file "<file>". <reason>"
QString failureText(const QString& file, const QString& reason);

// Shows a box with text and the message-box flags, returning the button pressed. Without one, the program's
// message box asks, also while Automated is chosen, for the box answers the user's own action.
using Ask = std::function<int(const QString& text, int flags)>;

// Tries write until it succeeds or the user gives up: each failure asks Retry or Cancel with the text write gave
// for it. When the system asks the program to end while the question shows, the write is tried once more, since
// the user confirmed it and nobody is left to retry; a failure then goes where nobody needs to answer. True once
// written.
bool retryOrCancel(const std::function<bool(QString& failureText)>& write, const Ask& ask = {});

// As retryOrCancel, telling the file, the reason write gave and, below them, what Cancel leaves (when given).
bool writeOrAsk(const QString& file, const std::function<bool(QString& reason)>& write,
                const QString& whatCancelLeaves = {}, const Ask& ask = {});

// The same for the settings store: commits batch, asking as above while it fails.
bool commitOrAsk(platform::RegistryBatch& batch, const QString& whatCancelLeaves = {}, const Ask& ask = {});

// The store writes that writes makes reach the store together, or the user is asked as above.
bool storeOrAsk(const std::function<void()>& writes, const QString& whatCancelLeaves = {});

} // namespace settingswrite
