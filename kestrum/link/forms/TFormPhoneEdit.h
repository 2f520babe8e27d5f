#pragma once

#include <QDialog>

class TFormPhoneEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormPhoneEdit(QWidget* parent = nullptr);
};

extern TFormPhoneEdit* FormPhoneEdit;
