/*
 * Builds and paints one month of the calendar chooser. The constructor puts a grid widget and a
 * label into the calendar's month area. FillDays places the day numbers in rows 1–6, starting at
 * the weekday of the 1st, and MarkEntries colours the days covered by DAT entries. SetAnchor,
 * SetDrag and ClearSelection recompute Selected and repaint; only days that FillDays placed and
 * MarkEntries marked can be selected. The widget sends presses and releases to the calendar, sends
 * moves to this month, and paints each of the 49 cells through GridDrawCell.
 */
#include "TMonthGrid.h"

#include "TFormCalendar.h"
#include "kestrum/core/services/TLangs.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <array>

namespace {

// Text ids indexed by grid column. Month names are indexed by month - 1, and UnknownMonthId covers
// any month outside 1–12.
constexpr std::array<int, 7> DayNameIds = {458, 466, 468, 465, 448, 462, 464}; // Monday first
constexpr std::array<int, 12> MonthNameIds = {449, 446, 456, 440, 457, 451, 450, 441, 463, 460, 459, 444};
constexpr int UnknownMonthId = 972;

// The grid control: draws through its month and passes the mouse to the calendar.
class MonthGridWidget : public QWidget {
public:
    MonthGridWidget(TFormCalendar* calendar, TMonthGrid* month, QWidget* parent)
        : QWidget(parent), calendar_(calendar), month_(month)
    {
        setFixedSize(TMonthGrid::GridWidth, TMonthGrid::GridHeight);
        // Without tracking, move events arrive only while a button is held; GridMouseMove
        // additionally requires the left one.
        setMouseTracking(false);
        // Stays hidden until FillDays has filled the days.
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Fills the whole 216 x 133 control, including the margin past the 210 x 126 px of cells.
        painter.fillRect(rect(), palette().button());
        for (int row = 0; row < TMonthGrid::Size; ++row)
            for (int col = 0; col < TMonthGrid::Size; ++col)
                month_->GridDrawCell(painter, col, row,
                                     QRect(col * TMonthGrid::ColWidth, row * TMonthGrid::RowHeight,
                                           TMonthGrid::ColWidth, TMonthGrid::RowHeight));
    }
    void mousePressEvent(QMouseEvent* event) override { calendar_->MonthMouseDown(month_, event); }
    void mouseMoveEvent(QMouseEvent* event) override { month_->GridMouseMove(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { calendar_->MonthMouseUp(month_, event); }

private:
    TFormCalendar* calendar_;
    TMonthGrid* month_;
};

} // namespace

TMonthGrid::TMonthGrid(TFormCalendar* calendar, int year, int month)
    : Month(static_cast<quint16>(month)), Year(static_cast<quint16>(year))
{
    QWidget* area = calendar->MonthArea();
    Grid = new MonthGridWidget(calendar, this, area);
    Label = new QLabel(MonthName(month) + u' ' + QString::number(year), area);
    Label->setAutoFillBackground(true);
    Label->adjustSize();
}

TMonthGrid::~TMonthGrid()
{
    // Both widgets are children of the month area. Deleting a QObject removes it from its parent,
    // so the area will not delete them a second time.
    delete Grid;
    delete Label;
}

int TMonthGrid::DaysInMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return year % 4 == 0 ? 29 : 28; // exact for the years DAT files hold
    default:
        // Returning 0 for an out-of-range month makes the day loops in FillDays and MarkEntries do
        // nothing.
        return 0;
    }
}

QString TMonthGrid::MonthName(int month)
{
    return langText(month >= 1 && month <= 12 ? MonthNameIds[month - 1] : UnknownMonthId);
}

platform::DayTime TMonthGrid::FirstDay() const { return platform::encodeDate(Year, Month, 1); }

void TMonthGrid::FillDays()
{
    // Row 0 holds the day names and never gets day numbers.
    for (int row = 1; row < Size; ++row)
        for (int col = 0; col < Size; ++col)
            Days[row][col] = 0;
    // A dayOfWeek of 2 lands in column 0 (Monday) and 1 lands in column 6 (Sunday).
    int col = platform::dayOfWeek(FirstDay()) - 2;
    if (col < 0)
        col = 6;
    int row = 1;
    // Six day rows always fit. A 31-day month starting in column 6 ends with days 30 and 31 in row
    // 6.
    for (int day = 1; day <= DaysInMonth(Year, Month) && row < Size; ++day) {
        Days[row][col] = day;
        if (++col == Size) {
            col = 0;
            ++row;
        }
    }
    Grid->show();
}

void TMonthGrid::MarkEntries(const std::vector<DATFileStruct>& entries)
{
    const platform::DayTime first = FirstDay();
    const platform::DayTime afterLast = first + DaysInMonth(Year, Month);
    int col = platform::dayOfWeek(first) - 2;
    if (col < 0)
        col = 6;
    for (const DATFileStruct& entry : entries) {
        // Skips entries that do not overlap [first, afterLast).
        if (!(afterLast > entry.Start && first < entry.End))
            continue;
        const double s = entry.Start;
        const double e = entry.End;
        // Walks the same cells FillDays filled, from the 1st's column in row 1.
        for (int day = 0, c = col, row = 1; day < DaysInMonth(Year, Month); ++day) {
            const double d = first + day;
            QRgb& mark = Marks[row][c];
            if (mark != FullDayMark) {
                // Here d is the start of the day and d + 1 the start of the next. An entry from d
                // + 0.25 to d + 0.75 is not full and crosses neither edge, so it gets
                // StartAndEndMark. An entry from d - 1 to d + 0.5 gets StartEndMark. A later entry
                // can replace any mark except FullDayMark.
                if (s < d && d + 1 < e)
                    mark = FullDayMark;
                else if ((s < d && d < e) || (s < d + 1 && d + 1 < e))
                    mark = StartEndMark;
                else if (d < s && d + 1 > e)
                    mark = StartAndEndMark;
            }
            if (++c == Size) {
                c = 0;
                ++row;
            }
        }
    }
}

void TMonthGrid::SetAnchor(int col, int row)
{
    AnchorCol = DragCol = col;
    AnchorRow = DragRow = row;
    UpdateSelected();
}

void TMonthGrid::SetDrag(int col, int row)
{
    DragCol = col;
    DragRow = row;
    UpdateSelected();
}

void TMonthGrid::ClearSelection()
{
    AnchorCol = AnchorRow = DragCol = DragRow = 0;
    UpdateSelected();
}

// A marked day is selected when it lies, in reading order, between the anchor and the drag cell.
void TMonthGrid::UpdateSelected()
{
    // Cells are numbered in reading order as row * 7 + col. For an anchor at (5, 2) = 19 and a
    // drag at (1, 3) = 22, cells 19 to 22 are taken, in whichever direction the drag went.
    const int from = std::min(AnchorRow * Size + AnchorCol, DragRow * Size + DragCol);
    const int to = std::max(AnchorRow * Size + AnchorCol, DragRow * Size + DragCol);
    for (int row = 0; row < Size; ++row)
        for (int col = 0; col < Size; ++col) {
            const int cell = row * Size + col;
            // Once ClearSelection has set all four to zero, HasSelection is false and nothing is
            // selected.
            Selected[row][col] = HasSelection() && row > 0 && Days[row][col] != 0 && Marks[row][col] != NoMark &&
                                 cell >= from && cell <= to;
        }
    Grid->update();
}

void TMonthGrid::CellAt(const QMouseEvent* event, int& col, int& row)
{
    const QPoint at = event->position().toPoint();
    // A point beyond the grid also counts as 0. For example, x = 215 gives 215 / 30 = 7, which is
    // not below 7, so col is 0.
    col = at.x() >= 0 && at.x() / ColWidth < Size ? at.x() / ColWidth : 0;
    row = at.y() >= 0 && at.y() / RowHeight < Size ? at.y() / RowHeight : 0;
}

void TMonthGrid::GridMouseMove(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    int col = 0;
    int row = 0;
    CellAt(event, col, row);
    SetDrag(col, row);
}

void TMonthGrid::GridDrawCell(QPainter& painter, int col, int row, const QRect& rect) const
{
    const QPalette& palette = Grid->palette();
    // The text starts 2 px in from the cell's corner, placed on its baseline.
    const QPoint textAt = rect.topLeft() + QPoint(2, 2 + painter.fontMetrics().ascent());
    // The day-name row is drawn as a raised bevel: light on the top and left edges, dark on the
    // bottom and right.
    if (row == 0) {
        painter.fillRect(rect, palette.button());
        painter.setPen(Qt::black);
        painter.drawText(textAt, langText(DayNameIds[col]));
        painter.setPen(palette.light().color());
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(palette.dark().color());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        return;
    }
    const int day = Days[row][col];
    if (day == 0) {
        painter.fillRect(rect, palette.button());
        return;
    }
    const QRgb mark = Marks[row][col];
    QColor background = palette.button().color();
    QColor text = Qt::black;
    // Selection takes precedence over the mark; a mark draws its colour as text on white.
    if (Selected[row][col]) {
        background = QColor(0, 0, 128);
        text = Qt::white;
    } else if (mark != NoMark) {
        background = Qt::white;
        text = QColor::fromRgb(mark);
    }
    painter.fillRect(rect, background);
    painter.setPen(text);
    painter.drawText(textAt, QString::number(day));
}
