#pragma once

#include <QWidget>

class TFormCR : public QWidget {
    Q_OBJECT
public:
    explicit TFormCR(QWidget* parent = nullptr);
};

extern TFormCR* FormCR;
