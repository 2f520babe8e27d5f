#pragma once

#include "kestrum/link/AutoContactSettings.h"

#include <QString>
#include <QWidget>

// Holds the options of the automated contact (read when made, written when destroyed).
class TFormAuto : public QWidget, public AutoContactSettings {
    Q_OBJECT
public:
    explicit TFormAuto(QWidget* parent = nullptr);
    ~TFormAuto() override;

    void LogSecondInstance(); // notes in the automated-contact log that a second copy was started
};

extern TFormAuto* FormAuto;
