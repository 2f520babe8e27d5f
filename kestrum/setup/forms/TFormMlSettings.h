#pragma once

#include <QDialog>

class QPushButton;

class TFormMlSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormMlSettings(QWidget* parent = nullptr);

    int exec() override; // shown modally

    QPushButton* ButtonOK; // enabled by the status window as the logger's state and the settings lock allow
};

extern TFormMlSettings* FormMlSettings;
