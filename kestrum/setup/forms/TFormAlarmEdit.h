#pragma once

#include <QDialog>

class TFormAlarmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormAlarmEdit(QWidget* parent = nullptr);
};

extern TFormAlarmEdit* FormAlarmEdit;
