#pragma once

#include <QWidget>

class TFormMeterGraph : public QWidget {
    Q_OBJECT
public:
    explicit TFormMeterGraph(QWidget* parent = nullptr);

    bool Metering = false; // collecting live readings
};

extern TFormMeterGraph* FormMeterGraph;
