#pragma once
// "Edit Alarm Program": edits one alarm program at a time in a working copy of all twenty and sends the changed
// ones to the logger on OK. Stays on top of the other windows and is shown without blocking them.

#include "kestrum/link/AlarmProgramStruct.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace platform::ui {
class SpinEdit;
}

class TFormAlarmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormAlarmEdit(QWidget* parent = nullptr);
    ~TFormAlarmEdit() override;

    // Shows program CSpinEditAlarm; an editor that was hidden takes a fresh copy of the logger's programs.
    void ShowProgram();
    // All twenty programs of the model into the copy, with Read and Changed cleared.
    void LoadCopy();
    // The controls from the copy's program CSpinEditAlarm.
    void LoadProgram();

    // Handlers. The exit checks return false when the entry was refused and the focus put back.
    void CSpinEditAlarmChange();
    void CSpinEditPeriod2Change();
    bool EditAlarmEntryExit(QLineEdit* edit);
    void DelayPickerExit(QTimeEdit* picker);
    void TimePickerExit(QTimeEdit* picker);
    void ButtonOKClick();
    void ButtonCancelClick();

    uint8_t Loading = 0;                 // the controls are being filled from the copy: their handlers do nothing
    QLineEdit* LastLevelEdit = nullptr;  // the level edit whose exit check ran last
    QTimeEdit* LastTimePicker = nullptr; // the time picker whose exit handler ran last
    std::array<AlarmProgramStruct, AlarmProgramCount> ProgramsCopy;

    // Controls.
    platform::ui::SpinEdit* CSpinEditAlarm;
    QTimeEdit* DateTimePickerSetupTime;
    QLineEdit* EditLo1;
    QLineEdit* EditHi1;
    QTimeEdit* DateTimePickerDelay1;
    QTimeEdit* DateTimePickerPeriod1;
    QTimeEdit* DateTimePickerOffTime;
    QLineEdit* EditLo2;
    QLineEdit* EditHi2;
    QTimeEdit* DateTimePickerDelay2;
    platform::ui::SpinEdit* CSpinEditPeriod2;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QPushButton* ButtonHelp;

private:
    void CreateControls();
    void ConnectHandlers();
    AlarmProgramStruct& CurrentProgram();
    int32_t& LevelOf(QLineEdit* edit);
    double& TimeOf(QTimeEdit* picker);
};

extern TFormAlarmEdit* FormAlarmEdit;
