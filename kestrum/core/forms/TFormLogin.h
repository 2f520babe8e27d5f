#pragma once

#include <QDialog>

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);
};

extern TFormLogin* FormLogin;
