#pragma once

#include <QWidget>

class TFormMeterGraph : public QWidget {
    Q_OBJECT
public:
    explicit TFormMeterGraph(QWidget* parent = nullptr);
    ~TFormMeterGraph() override;

    bool Metering = false;   // collecting live readings
    bool ResetPulse = false; // reset the pulse counts after each readings request while not logging (stored)

private:
    void ReadResetPulse();
    void WriteResetPulse() const;
};

extern TFormMeterGraph* FormMeterGraph;
