#pragma once

#include <QDialog>

class TFormEnergySettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnergySettings(QWidget* parent = nullptr);
};

extern TFormEnergySettings* FormEnergySettings;
