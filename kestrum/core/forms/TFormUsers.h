#pragma once

#include <QDialog>

class TFormUsers : public QDialog {
    Q_OBJECT
public:
    explicit TFormUsers(QWidget* parent = nullptr);
};

extern TFormUsers* FormUsers;
