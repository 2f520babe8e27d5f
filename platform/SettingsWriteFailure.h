#pragma once
// A write of settings that the user confirmed and that did not reach its file: the user is told the file and
// the system's reason, and may make room and retry, or go on without it. Kestrum and Tollin both ask here, each
// in its own message box.

#include <QString>
#include <functional>

namespace platform {
class RegistryBatch;
}

namespace settingswrite {

// The question's buttons and icon (Retry and Cancel, error) and its Retry answer, in the values of the standard
// message box that both programs' boxes take.
constexpr int RetryCancelFlags = 0x5 | 0x10;
constexpr int RetryAnswer = 4;

// "Cannot write settings file "<file>". <reason>"
QString failureText(const QString& file, const QString& reason);

// Shows a box with text and the message-box flags, returning the button pressed.
using Ask = std::function<int(const QString& text, int flags)>;

// The program's own box, asked when a caller gives none, and whether anybody is there to answer a box now (not
// while the program runs unattended or the system has asked it to end). Without one a failure is only written
// to standard error and taken as Cancel.
void setProgramBox(Ask ask, std::function<bool()> nobodyAnswers);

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
bool storeOrAsk(const std::function<void()>& writes, const QString& whatCancelLeaves = {}, const Ask& ask = {});

} // namespace settingswrite
