#pragma once

#include <QWidget>

class TFormAlarms : public QWidget {
    Q_OBJECT
public:
    explicit TFormAlarms(QWidget* parent = nullptr);
};

extern TFormAlarms* FormAlarms;
