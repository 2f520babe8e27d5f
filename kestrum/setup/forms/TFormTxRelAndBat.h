#pragma once

#include <QWidget>

class TFormTxRelAndBat : public QWidget {
    Q_OBJECT
public:
    explicit TFormTxRelAndBat(QWidget* parent = nullptr);
};

extern TFormTxRelAndBat* FormTxRelAndBat;
