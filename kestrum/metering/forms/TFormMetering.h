#pragma once

#include <QWidget>

class TFormMetering : public QWidget {
    Q_OBJECT
public:
    explicit TFormMetering(QWidget* parent = nullptr);

    bool Metering = false;       // collecting live readings
    bool MeteringPaused = false; // paused while a download runs: the metering tick only re-arms
    bool ResetPulse = false;     // reset the pulse counts after each readings request while not logging
    bool MetersGrouped = false;  // meters shown in groups; the channel setup grid gets a group column
};

extern TFormMetering* FormMetering;
