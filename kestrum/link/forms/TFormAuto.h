#pragma once

#include <QWidget>

class TFormAuto : public QWidget {
    Q_OBJECT
public:
    explicit TFormAuto(QWidget* parent = nullptr);

    void LogSecondInstance(); // notes in the automated-contact log that a second copy was started
};

extern TFormAuto* FormAuto;
