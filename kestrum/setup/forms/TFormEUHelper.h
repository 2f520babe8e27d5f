#pragma once

#include <QDialog>

class TFormEUHelper : public QDialog {
    Q_OBJECT
public:
    explicit TFormEUHelper(QWidget* parent = nullptr);
};

extern TFormEUHelper* FormEUHelper;
