#pragma once

#include <QDialog>

class TFormGraphSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormGraphSetup(QWidget* parent = nullptr);
};

extern TFormGraphSetup* FormGraphSetup;
