#pragma once

#include <QDialog>

class TFormMlSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormMlSettings(QWidget* parent = nullptr);

    int exec() override; // shown modally
};

extern TFormMlSettings* FormMlSettings;
