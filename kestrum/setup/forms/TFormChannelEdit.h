#pragma once

#include "kestrum/link/channelmodel.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QLineEdit;

class TFormChannelEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormChannelEdit(QWidget* parent = nullptr);

    // Refreshes the working copy from the logger model and hands it to the model's senders.
    void CopyFromModel();
    // Opens the dialog for the selection fields; a dialog already shown keeps the edits of its copy.
    void OpenForSelection();
    // The channel setup window's Log command: with allLogged the selected channels are switched off, else the
    // unlogged ones are switched on at their lowest hardware range; the change is sent at once.
    void ToggleLog(bool allLogged);
    // The channel setup window's Paste command: the selected channels take the copied channel's range and
    // alarm settings, are switched on and are sent.
    void PasteChannel();

    // A level pair whose set flag is clear takes the unset level.
    void MarkUnsetLevels(int index);
    // Clears one record's alarm levels, set flags and delay, and marks its alarm part changed.
    void ResetAlarms(int index);

    // The channel setup grid's selection: grid rows, channel indexes and the hardware ranges every selected
    // channel supports (SelMinHdwRange above SelMaxHdwRange when they share none).
    int FirstChannel = 0;
    int LastChannel = 0;
    int FirstIndex = 0;
    int LastIndex = 0;
    uint8_t SelMinHdwRange = 0;
    uint8_t SelMaxHdwRange = 0;

    // The channel taken by Copy or Cut; Range 0 until then.
    channelmodel CopiedChannel;

    // The channel table as edited: Log, UsingEU and Range say how each channel is to be set up; Changed and
    // AlarmChanged mark what must be sent.
    std::array<channelmodel, MaxChannels> WorkingCopy;

    // The alarm-entry check: the box's text as a number, accepted when it lies within the channel's minimum to
    // maximum (of its hardware range with useHardwareRange). A text that is no number is reported here with the
    // error icon and the focus goes back into the box; the value is then meaningless.
    struct AlarmEntry {
        double value = 0;
        bool accepted = false;
    };
    static AlarmEntry ParseAlarmEntry(QLineEdit* control, bool useHardwareRange, channelmodel record);
};

extern TFormChannelEdit* FormChannelEdit;
