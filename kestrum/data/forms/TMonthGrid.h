#pragma once
// One month of the calendar chooser: a 7 x 7 grid (day names in row 0, Monday first) with its label, the
// colour mark of each day and the days selected by dragging. The grid and the label belong to the chooser's
// scroll area; this object deletes them with itself.

#include "platform/DayTime.h"

#include <QRgb>
#include <QString>
#include <vector>

class QLabel;
class QMouseEvent;
class QPainter;
class QRect;
class QWidget;
class TFormCalendar;
struct DATFileStruct;

class TMonthGrid {
public:
    static constexpr int Size = 7;
    static constexpr int ColWidth = 30;
    static constexpr int RowHeight = 18;
    static constexpr int GridWidth = 216;
    static constexpr int GridHeight = 133;

    // Day marks: no data, start or end of data, a full day's data, data starting and ending on the day.
    static constexpr QRgb NoMark = 0;
    static constexpr QRgb StartEndMark = 0xFF0000FF;
    static constexpr QRgb FullDayMark = 0xFFFF0000;
    static constexpr QRgb StartAndEndMark = 0xFF008000;

    TMonthGrid(TFormCalendar* calendar, int year, int month);
    ~TMonthGrid();
    TMonthGrid(const TMonthGrid&) = delete;
    TMonthGrid& operator=(const TMonthGrid&) = delete;

    static int DaysInMonth(int year, int month);
    static QString MonthName(int month);

    void FillDays();
    // Marks the days of this month on which entries have data; a full day's mark is final.
    void MarkEntries(const std::vector<DATFileStruct>& entries);
    int DayAt(int col, int row) const { return Days[row][col]; } // 0 for a cell without a day
    platform::DayTime FirstDay() const;

    // Selection: the anchor cell where the button went down and the drag cell where it is now.
    void SetAnchor(int col, int row);
    void SetDrag(int col, int row);
    void ClearSelection();
    bool HasSelection() const { return AnchorCol || AnchorRow || DragCol || DragRow; }
    // The cell under a point of the grid; a coordinate outside it counts as 0.
    static void CellAt(const QMouseEvent* event, int& col, int& row);

    void GridDrawCell(QPainter& painter, int col, int row, const QRect& rect) const;
    void GridMouseMove(QMouseEvent* event);

    QWidget* Grid;
    QLabel* Label;
    quint16 Month;
    quint16 Year;
    QRgb Marks[Size][Size] = {};
    bool Selected[Size][Size] = {};
    int Days[Size][Size] = {};
    int AnchorCol = 0, AnchorRow = 0, DragCol = 0, DragRow = 0;

private:
    void UpdateSelected();
};
