#pragma once

#include <QDialog>

class TFormMemUtils : public QDialog {
    Q_OBJECT
public:
    explicit TFormMemUtils(QWidget* parent = nullptr);
};

extern TFormMemUtils* FormMemUtils;
