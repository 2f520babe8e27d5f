/*
 * Runs a settings write and, while it fails, asks Retry or Cancel with a text naming the file and
 * the reason. writeOrAsk builds that text, and commitOrAsk turns a registry batch commit into such
 * a write. storeOrAsk runs the caller's writes while a batch exists, then commits it. All three
 * end in the loop of retryOrCancel.
 */
#include "SettingsWriteFailure.h"

#include "TMsgBox.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

#include <QDir>

namespace settingswrite {

QString failureText(const QString& file, const QString& reason)
{
    return QStringLiteral("Cannot write settings file \"%1\". %2").arg(QDir::toNativeSeparators(file), reason);
}

namespace {

bool nobodyAnswers() { return MsgBox && MsgBox->nobodyAnswers(); }

} // namespace

// Unattended the program's box answers at once, neither Retry nor Cancel, after telling the failure to the
// contact's log: nothing waits.
bool retryOrCancel(const std::function<bool(QString& failureText)>& write, const Ask& ask)
{
    for (;;) {
        QString text;
        if (write(text))
            return true;
        // Read before asking, to tell a close that came during the question from one already in
        // force. In the latter case ShowAlways answers OK without a box and the loop returns
        // false.
        const bool answerable = !nobodyAnswers();
        const int flags = MsgBoxStyle::MB_RETRYCANCEL | MsgBoxStyle::MB_ICONERROR;
        // Flags 0x15: Retry and Cancel buttons with the error icon.
        const int answer = ask ? ask(text, flags) : MsgBox->ShowAlways(text, flags);
        if (answerable && nobodyAnswers())
            continue; // the end came while the question showed
        if (answer != MsgBoxStyle::IDRETRY)
            return false;
    }
}

bool writeOrAsk(const QString& file, const std::function<bool(QString& reason)>& write, const QString& whatCancelLeaves,
                const Ask& ask)
{
    const auto writeTelling = [&](QString& text) {
        QString reason;
        if (write(reason))
            return true;
        text = failureText(file, reason);
        // An empty note adds nothing; otherwise a blank line sets it below the reason.
        if (!whatCancelLeaves.isEmpty())
            text += QStringLiteral("\n\n") + whatCancelLeaves;
        return false;
    };
    return retryOrCancel(writeTelling, ask);
}

bool commitOrAsk(platform::RegistryBatch& batch, const QString& whatCancelLeaves, const Ask& ask)
{
    const auto commit = [&batch](QString& reason) {
        if (batch.commit())
            return true;
        reason = batch.errorString();
        return false;
    };
    return writeOrAsk(platform::Registry::storeFile(), commit, whatCancelLeaves, ask);
}

bool storeOrAsk(const std::function<void()>& writes, const QString& whatCancelLeaves)
{
    platform::RegistryBatch batch;
    writes();
    return commitOrAsk(batch, whatCancelLeaves);
}

} // namespace settingswrite
