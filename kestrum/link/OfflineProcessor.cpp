/*
 * Runs one offline command against the logger model. The bytes are wrapped, traced when the host
 * traces, and applied by letter, and the host's displays are refreshed after every command
 * whatever its outcome. Apply sorts letters into chain steps, the alarm load, settings and ignored
 * commands. Settings go on to ApplySetting, which hands the data to the model's decoder for the
 * matching reply. An unknown letter shows an error message yet still counts as Success.
 */
#include "OfflineProcessor.h"

#include "MarlotReplyHost.h"
#include "kestrum/core/services/TLangs.h"
#include "ReplyBytes.h"
#include "TMarlot.h"
#include "TaskWord.h"
#include "kestrum/core/services/TMsgBox.h"

namespace {

using namespace CommsResult;

// Text id of the message shown for a letter this processor does not handle.
constexpr int InappropriateCommandText = 90;

QString taskName(int taskWord)
{
    // Only task words 1 to 7, 9 and 10 have names; any other, 8 included, shows as "Unknown task".
    switch (taskWord) {
    case 1: return QStringLiteral("TASK_GET_BASIC_CHANNEL_INFO");
    case 2: return QStringLiteral("TASK_GET_BASIC_RANGE_INFO");
    case 3: return QStringLiteral("TASK_TRY_GETTING_ALARM_INFO");
    case 4: return QStringLiteral("TASK_GET_REST_OF_ALARM_INFO");
    case 5: return QStringLiteral("TASK_GET_BASIC_EUHWRANGES_INFO");
    case 6: return QStringLiteral("TASK_GET_REST_OF_RANGE_INFO");
    case 7: return QStringLiteral("TASK_SEND_NEW_RANGE_INFO");
    case 9: return QStringLiteral("TASK_NEW_SETUP_OPENED");
    case 10: return QStringLiteral("TASK_UPDATE_CHANNEL_INFO");
    default: return QStringLiteral("Unknown task");
    }
}

} // namespace

CommsStatus OfflineProcessor::ProcessOfflineCommand(char letter, const uint8_t* data, int count)
{
    const ReplyBytes bytes(data, count);
    if (host_.tracing())
        host_.traceOfflineCommand(TraceLine(letter, bytes));
    const CommsStatus status = Apply(letter, bytes);
    host_.updateInfo();
    return status;
}

CommsStatus OfflineProcessor::Apply(char letter, const ReplyBytes& bytes)
{
    switch (letter) {
    case 'A': case 'B': case 'D': case 'F': case 'G':
        // As if the memory reply that ends each step of the configuration chain had come.
        host_.dispatchTaskStep(bytes.data(), bytes.count());
        return Success;
    case 'W':
        // The DAS file is loaded only while that task is pending and the model has no alarms.
        if (host_.taskWord() == TaskWord::TryGettingAlarmInfo && model_.AlarmsAvailable == 0)
            host_.loadDasFile();
        return Success;
    case 'a': case 'i': case 'j': case 'k': case 'l': case 'm': case 'n': case 'q': case 's': case 'w':
        // The setup is marked modified before decoding, so a setting whose decoder fails still
        // flags it.
        model_.SetupModified = 1;
        return ApplySetting(letter, bytes);
    case 'H': case 'I': case 'J': case 'K': case 'L': case 'M': case 'N': case 'O': case 'V': case 'X': case 'c':
    case 'p':
        return Success;
    default:
        host_.showMessage(QStringLiteral("%1 ('%2')").arg(langText(InappropriateCommandText), QChar::fromLatin1(letter)),
                          MsgBoxStyle::MB_ICONERROR);
        return Success;
    }
}

CommsStatus OfflineProcessor::ApplySetting(char letter, const ReplyBytes& bytes)
{
    TMarlot& m = model_;
    const uint8_t* data = bytes.data();
    const int count = bytes.count();
    switch (letter) {
    case 'a':
        // When the bytes hold that number, memory in use and memory free both become it in
        // thousands, e.g. 32 gives 32000. The status is decoded either way.
        if (auto thousands = bytes.digits(4, 4)) {
            m.MemoryInUse = *thousands * 1000;
            m.MemoryFree = m.MemoryInUse;
        }
        return m.DecodeStatus(data, count);
    case 'i': return m.DecodeSampleInterval(data, count);
    case 'j': return m.DecodeRealTime(data, count);
    case 'k': return m.DecodeStartTime(data, count);
    case 'l': return m.DecodeRealDate(data, count);
    case 'm': return m.DecodeStartDate(data, count);
    case 'n': return m.DecodeLogInterval(data, count);
    // These three also pass the first data byte as an argument of its own.
    case 'q': return m.DecodeEURange(data, bytes.byte(0), count);
    case 's': return m.ApplyChannelRange(data, bytes.byte(0), count);
    case 'w': return m.DecodeAlarmDetails(data, bytes.byte(0), count);
    default: return Success;
    }
}

// "Processing offline command:", the record's length, letter and data bytes, and for 'G' the pending task.
QString OfflineProcessor::TraceLine(char letter, const ReplyBytes& bytes) const
{
    QString dataText;
    for (int i = 0; i < bytes.count(); ++i)
        dataText += QString::asprintf("0x%2.2hX ", static_cast<unsigned short>(bytes.byte(i)));
    // The length shown is the data count plus three, e.g. 5 data bytes show as 0x08.
    QString line = QString::asprintf("Processing offline command:\t(** 0x%2.2hX) %c ", static_cast<unsigned short>(bytes.count() + 3), letter)
        + dataText + QString::asprintf("\t(4 cmd bytes, %u data bytes)", unsigned(bytes.count()));
    if (letter == 'G')
        line += QLatin1Char('\t') + taskName(host_.taskWord());
    return line;
}
