#pragma once
// "Graph Thresholds": the list of a graph's thresholds, where they are added, edited and deleted. The graph
// window makes it for one use and passes in its threshold array and count.

#include "GraphThreshold.h"
#include "platform/ui/LazyPart.h"

#include <QDialog>

class QCustomPlot;
class QPushButton;
class QTableWidget;
class QToolButton;

class TFormThresholds : public QDialog {
    Q_OBJECT
public:
    explicit TFormThresholds(QWidget* parent = nullptr);

    void Execute(QCustomPlot* chart, ThresholdArray& thresholds, double runStart, double runEnd, int& count);

    QToolButton* SpeedButtonAdd = nullptr;
    QToolButton* SpeedButtonEdit = nullptr;
    QToolButton* SpeedButtonDelete = nullptr;
    QPushButton* ButtonClose = nullptr;
    platform::ui::LazyPart<QTableWidget> GridThreshs; // made when the window is first shown or the grid first used

    // Add, Edit and Delete, and the grid's double click (sender null).
    void ButtonHandler(QObject* sender);
    void FillGrid();

private:
    void addEntry();
    void editEntry(int index);
    void deleteEntry(int index);
    int selectedIndex() const;

    QCustomPlot* chart_ = nullptr;
    ThresholdArray* thresholds_ = nullptr;
    double runStart_ = 0;
    double runEnd_ = 0;
    int* count_ = nullptr;
};

extern TFormThresholds* FormThresholds;
