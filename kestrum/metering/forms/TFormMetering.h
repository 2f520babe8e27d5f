#pragma once

#include <QWidget>

class TFormMetering : public QWidget {
    Q_OBJECT
public:
    explicit TFormMetering(QWidget* parent = nullptr);

    bool Metering = false; // collecting live readings
};

extern TFormMetering* FormMetering;
