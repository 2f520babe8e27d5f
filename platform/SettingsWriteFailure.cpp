/*
 * Runs a loop that retries a failed settings write for as long as the user answers Retry. A write
 * callback either succeeds or fills a text, which is shown in the caller's box or, when none is
 * given, in the program's box. writeOrAsk builds that text from the file and the reason,
 * commitOrAsk wraps the commit of a registry batch, and storeOrAsk makes a batch around the
 * caller's writes before committing it. The program's box and its nobody-answers test are kept in
 * a function-local static set by setProgramBox.
 */
#include "platform/SettingsWriteFailure.h"

#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

#include <QDebug>
#include <QDir>

namespace settingswrite {

QString failureText(const QString& file, const QString& reason)
{
    return QStringLiteral("Cannot write settings file \"%1\". %2").arg(QDir::toNativeSeparators(file), reason);
}

namespace {

struct ProgramBox {
    Ask ask;
    std::function<bool()> nobodyAnswers;
};

ProgramBox& programBox()
{
    static ProgramBox box;
    return box;
}

// With no test registered, somebody is taken to be there to answer.
bool nobodyAnswers() { return programBox().nobodyAnswers && programBox().nobodyAnswers(); }

int askInProgramBox(const QString& text, int flags)
{
    if (programBox().ask)
        return programBox().ask(text, flags);
    qWarning().noquote() << text;
    // 0 is not RetryAnswer, so the caller takes it as Cancel.
    return 0;
}

} // namespace

void setProgramBox(Ask ask, std::function<bool()> nobodyAnswers)
{
    programBox() = {std::move(ask), std::move(nobodyAnswers)};
}

// While nobody answers, the program's box answers at once, neither Retry nor Cancel, after telling the failure
// where it is read later: nothing waits.
bool retryOrCancel(const std::function<bool(QString& failureText)>& write, const Ask& ask)
{
    for (;;) {
        QString text;
        if (write(text))
            return true;
        // This is read before the question and again after it. When it was answerable before and
        // is not after, the write is tried again whatever the answer was. A second failure then
        // finds nobody answering, so the answer decides.
        const bool answerable = !nobodyAnswers();
        const int answer = ask ? ask(text, RetryCancelFlags) : askInProgramBox(text, RetryCancelFlags);
        if (answerable && nobodyAnswers())
            continue; // the end came while the question showed
        if (answer != RetryAnswer)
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

bool storeOrAsk(const std::function<void()>& writes, const QString& whatCancelLeaves, const Ask& ask)
{
    // The batch exists before writes() runs and is committed only after it.
    platform::RegistryBatch batch;
    writes();
    return commitOrAsk(batch, whatCancelLeaves, ask);
}

} // namespace settingswrite
