#pragma once

#include <QWidget>

class TFormEnergyMeter : public QWidget {
    Q_OBJECT
public:
    explicit TFormEnergyMeter(QWidget* parent = nullptr);
};

extern TFormEnergyMeter* FormEnergyMeter;
