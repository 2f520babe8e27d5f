#pragma once

#include <QWidget>

class TFormShowReadings : public QWidget {
    Q_OBJECT
public:
    explicit TFormShowReadings(QWidget* parent = nullptr);
};

extern TFormShowReadings* FormShowReadings;
