#pragma once

#include "kestrum/metering/MeterWindowSettings.h"

#include <QWidget>

// Holds the meter window's options (read when made, written when destroyed).
class TFormMetering : public QWidget, public MeterWindowSettings {
    Q_OBJECT
public:
    explicit TFormMetering(QWidget* parent = nullptr);
    ~TFormMetering() override;

    // The alarm sound: opened when AlarmSound names a file and none is open; closed when one is open.
    void OpenAlarmSound();
    void CloseAlarmSound();

    bool Metering = false;       // collecting live readings
    bool MeteringPaused = false; // paused while a download runs: the metering tick only re-arms
};

extern TFormMetering* FormMetering;
