#pragma once
// "Alarm Programs": the twenty alarm programs of a logger with AlarmType 5, one row each, with the levels in
// channel 0's units. A program is edited in the alarm-program editor; the list can be printed.

#include "platform/ui/LazyPart.h"

#include <QWidget>
#include <cstdint>

class QPushButton;
class QToolButton;

namespace platform::ui {
class CellGrid;
class CellGridModel;
} // namespace platform::ui

class TFormAlarms : public QWidget {
    Q_OBJECT
public:
    // Grid columns: the program number, then the values of the program's two alarm periods.
    enum Column {
        ProgramColumn,
        SetupTimeColumn,
        LowAlarm1Column,
        HighAlarm1Column,
        AlarmDelay1Column,
        AlarmPeriod1Column,
        OffTimeColumn,
        LowAlarm2Column,
        HighAlarm2Column,
        AlarmDelay2Column,
        AlarmPeriod2Column,
        ColumnCount
    };

    explicit TFormAlarms(QWidget* parent = nullptr);
    ~TFormAlarms() override;

    // Headings and the twenty programs, columns sized to their content.
    void FillGrid();
    // The value columns of one program (index 0-19) from the logger model.
    void FillRow(int index);
    // Editing is offered only while the list reflects the logger.
    void UpdateEditButton();
    // A level of a program as a reading of channel 0; empty while channel 0 is off or on its engineering-unit
    // range.
    static QString LevelText(int32_t raw);
    // The text of a cell: row 0 holds the headings, row n program n.
    QString Cells(int column, int row) const;
    // The selected grid row, that is the selected program's number.
    int SelectedRow() const;
    void SelectRow(int row);

    // Handlers.
    void SpeedEditClick();
    void GridAlarmsClick();
    void GridAlarmsDblClick();
    void ButtonCloseClick();
    void SpeedButtonPrintGridClick();

    // The list shows what the logger holds since the last upload of changed programs was read back.
    uint8_t ListCurrent = 0;

    // Controls.
    QToolButton* SpeedEdit;
    QPushButton* ButtonClose;
    QToolButton* SpeedButtonPrintGrid;
    platform::ui::LazyPart<platform::ui::CellGrid> GridAlarms; // made when the window is first shown or the grid first used

private:
    void CreateControls();
    void ShowSelectedProgram();
    void FillHeadings();

    platform::ui::CellGridModel* Cells_;
};

extern TFormAlarms* FormAlarms;
