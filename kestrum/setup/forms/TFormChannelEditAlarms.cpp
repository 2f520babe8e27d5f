// The edit-channel dialog's alarm levels: the entry check, shared with the alarm-program editor.

#include "TFormChannelEdit.h"

#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/TMarlot.h"
#include "platform/FloatText.h"
#include "platform/ui/SoundSink.h"

#include <QLineEdit>

TFormChannelEdit::AlarmEntry TFormChannelEdit::ParseAlarmEntry(QLineEdit* control, bool useHardwareRange,
                                                                channelmodel record)
{
    AlarmEntry entry;
    const QString text = control->text();
    if (!platform::tryStrToFloat(text, entry.value)) {
        platform::ui::beep();
        MsgBox->Show(QStringLiteral("'%1' is not a valid floating point value").arg(text), MsgBoxStyle::MB_ICONERROR);
        control->setFocus();
        return entry;
    }
    const double max = MarlotModel->ChannelMaxValue(record, useHardwareRange);
    const double min = MarlotModel->ChannelMinValue(record, useHardwareRange);
    entry.accepted = min <= entry.value && entry.value <= max;
    return entry;
}
