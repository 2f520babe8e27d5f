#pragma once
// "Display Reading From Graph Cursor": every reading of a graph's run in a table, one row per reading with its
// time and one column per plotted channel. The table and the graph cursor follow each other: the graph selects
// the row of the reading its cursor lands on, and a row the user selects moves the cursor to its time. The
// graph window makes it when its cursor is switched on and frees it when the cursor goes off.

#include "kestrum/data/TDATFile1000.h"
#include "kestrum/graphs/ChanGraphSettings.h"
#include "platform/ui/LazyPart.h"

#include <QColor>
#include <QWidget>
#include <vector>

class ReadingsTableModel;
class QToolButton;
namespace platform::ui {
class CellGrid;
}

class TFormShowReadings : public QWidget {
    Q_OBJECT
public:
    explicit TFormShowReadings(QWidget* graphWindow = nullptr);
    ~TFormShowReadings() override;

    // Builds the table for one run and shows the window; placed beside the graph window the first time.
    void Fill(const TDATFile1000& file, int run, const std::vector<ChanGraphSettings>& settings,
              const std::vector<QColor>& channelColours, bool elapsedTime);
    // Selects the row of the reading at that time (on the graph's time axis) without moving the cursor back.
    void ShowRowAtTime(double time);
    void SavePositions() const;

    QToolButton* SpeedButtonPrintGraph = nullptr;
    QToolButton* SpeedButtonCopy = nullptr;
    QToolButton* SpeedButtonAlwaysOnTop = nullptr;
    platform::ui::LazyPart<platform::ui::CellGrid> GridData; // made when the window is first shown or the grid first used
    ReadingsTableModel* Readings = nullptr;

    void SpeedButtonPrintGraphClick();
    void SpeedButtonCopyClick();
    void SpeedButtonAlwaysOnTopClick();
    void PinUpForm(bool onTop);

signals:
    // The user selected the row of the reading at this time.
    void rowChosen(double time);
    // The user closed the window.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void GridDataRowChanged(int modelRow);
    void placeFirstTime();

    bool Placed = false;
    bool RowEventsOn = true;
};

extern TFormShowReadings* FormShowReadings;
