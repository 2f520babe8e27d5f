#pragma once
// Meter Readings: the latest reading of every logged parameter, a row per parameter and a column per meter.
// While it is open (metering) the energy logger asks its meters for readings on the meter timer.

#include "platform/ui/LazyPart.h"

#include <QWidget>
#include <array>

class QTableWidget;

class TFormEnergyMeter : public QWidget {
    Q_OBJECT
public:
    static constexpr int TitleRows = 2;

    explicit TFormEnergyMeter(QWidget* parent = nullptr);

    void BuildGrid();
    void SetMeterHeader(int meter);
    void FillValues();

    bool Metering = false;            // the meters' readings are being asked for
    std::array<int, 42> RowParam{};   // the parameter shown in each row from TitleRows on
    platform::ui::LazyPart<QTableWidget> StringGridMeter; // made when the window is first shown or the grid first used

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetCell(int column, int row, const QString& text);
};

extern TFormEnergyMeter* FormEnergyMeter;
