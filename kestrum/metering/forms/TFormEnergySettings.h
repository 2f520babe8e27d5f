#pragma once

#include <QDialog>

class TFormEnergySettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnergySettings(QWidget* parent = nullptr);

    int exec() override; // shown modally
};

extern TFormEnergySettings* FormEnergySettings;
