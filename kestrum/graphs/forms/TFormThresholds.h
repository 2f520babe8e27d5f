#pragma once

#include <QDialog>

class TFormThresholds : public QDialog {
    Q_OBJECT
public:
    explicit TFormThresholds(QWidget* parent = nullptr);
};

extern TFormThresholds* FormThresholds;
