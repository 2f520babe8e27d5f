#pragma once

#include <QDialog>

class TFormComms : public QDialog {
    Q_OBJECT
public:
    explicit TFormComms(QWidget* parent = nullptr);
};

extern TFormComms* FormComms;
