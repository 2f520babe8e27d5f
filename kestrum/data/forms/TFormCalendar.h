#pragma once

#include <QDialog>

class TFormCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalendar(QWidget* parent = nullptr);
};

extern TFormCalendar* FormCalendar;
