#pragma once
// The Graph Channels and Axes dialog: for each channel of a graph, the axis it is drawn on, its colour and
// whether its points are marked; a channel put on an unused value axis gives that axis a default range. All
// editing is on a working copy that Apply hands back to the graph; Close drops what was not applied. The caller
// makes one dialog per use. For the graph window of a DAT file it also sets the time span shown and keeps graph
// setup files; for the online graph it lists the logger's channels that have a range.

#include "kestrum/graphs/ChanGraphSettings.h"
#include "kestrum/graphs/UserEnteredRangeStruct.h"

#include <QDialog>
#include <vector>

class OnlineGraphReadings;
class QAction;
class QBoxLayout;
class QCustomPlot;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;
class TChannelGrid;
class TDATFile1000;
class TFormGraphView;
class TMarlot;

class TSelectChansForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectChansForm(QWidget* parent = nullptr);

    // Fills the dialog from the graph window's channels and runs it modally. changed ends false when the dialog
    // was left with Close.
    void Execute(QCustomPlot* mainChart, int* rightRangeIndex, int* leftRangeIndex, const QString& setupFileName,
                 bool* changed, TFormGraphView* graphWindow, TDATFile1000* datFile, CustomRangeList* ranges,
                 std::vector<ChanGraphSettings>* settings, int rows);
    // The online graph's use: rows list, in channel order, the logger's channels that have a range (its time
    // channel, the last, left out); settings holds one entry per channel number. Apply has the online graph add
    // its readings again and leaves the time axes alone.
    void Execute(QCustomPlot* mainChart, int* rightRangeIndex, int* leftRangeIndex, bool* changed,
                 OnlineGraphReadings& onlineGraph, const TMarlot& logger, CustomRangeList* ranges,
                 std::vector<ChanGraphSettings>* settings, int rows);

    // The axis menu's commands on the selected rows.
    void PreparePopup();
    void ChooseAxis(uint8_t code);
    void ChangeColour();
    void ToggleShowPoints();
    void ButtonApplyClick();
    void ButtonCloseClick();
    // The range dialog for one axis (1 left, 2 right); a range it changed is applied at once.
    void EditAxisRange(int axis);
    // Graph setup files (the graph window only).
    bool SaveGraphSetup(const QString& fileName); // false when the file could not be written
    void OpenSettings();
    void SaveSettings();
    void SetAsDefault();

    // "Min to Max Units" of the custom range at index, both bounds with the decimals the longer one needs.
    static QString RangeText(const UserEnteredRangeStruct& range);
    static QString AxisText(uint8_t code);

    TChannelGrid* GridChans = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* LeftAxis1 = nullptr;
    QAction* RightAxis1 = nullptr;
    QAction* EventChart1 = nullptr;
    QAction* WindRose1 = nullptr;
    QAction* NotPlotted1 = nullptr;
    QAction* ChangeColour1 = nullptr;
    QAction* ShowPoints1 = nullptr;
    QPushButton* ButtonApply = nullptr;
    QPushButton* ButtonClose = nullptr;
    QPushButton* ButtonSetDefault = nullptr;
    QMenu* FileMenu = nullptr;
    QAction* OpenConfiguration1 = nullptr;
    QAction* SaveSettingsAs1 = nullptr;
    QLineEdit* EditLeftAxisRange = nullptr;
    QLineEdit* EditRightAxisRange = nullptr;
    QPushButton* ButtonEditLeft = nullptr;
    QPushButton* ButtonEditRight = nullptr;
    QPushButton* ButtonHelp = nullptr;
    // The time span shown, from a start to an end within the plotted run (the graph window in clock time only).
    QLabel* LabelBottom = nullptr;
    QTimeEdit* StartTimePicker = nullptr;
    QDateEdit* StartDatePicker = nullptr;
    QLabel* Labelto = nullptr;
    QTimeEdit* EndTimePicker = nullptr;
    QDateEdit* EndDatePicker = nullptr;
    QList<QWidget*> TimeSpanControls() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Column { ColChannel, ColRange, ColAxis, ColColour, ColShowPoints, ColumnCount };
    enum Mode { DatGraph = 0, OnlineGraph = 1 };

    void makeControls();
    void makeTimeSpanRow(QBoxLayout* layout);
    void setHelpContexts();
    void keepArguments(QCustomPlot* mainChart, int* rightRangeIndex, int* leftRangeIndex, bool* changed,
                       CustomRangeList* ranges, std::vector<ChanGraphSettings>* settings);
    void run();
    void copyWorkingBack();
    void setCaptions();
    void fillGrid();
    void updateAxisControls();
    void setDefaultRange(int* rangeIndex);
    void changeRowColour(int row);
    void gridDoubleClicked(int row, int column);
    void popUpAt(const QPoint& globalPos);
    bool axisInUse(uint8_t code) const;
    void applyAxes();
    ChanGraphSettings& entry(int row) { return working_[size_t(row - 1)]; }
    void showSetupName();
    QString chooseSetupFile(bool saving);
    void showTimeSpanRow(bool shown);
    bool timeSpanShown() const { return timeSpanShown_; }
    void startPicked();
    void endPicked();
    void applyTimeSpan();

    QLabel* setAxisUpLabel_ = nullptr;
    QLabel* leftAxisLabel_ = nullptr;
    QLabel* rightAxisLabel_ = nullptr;
    QCustomPlot* mainChart_ = nullptr;
    int* leftRangeIndex_ = nullptr;
    int* rightRangeIndex_ = nullptr;
    bool* changed_ = nullptr;
    Mode mode_ = DatGraph;
    TFormGraphView* graphWindow_ = nullptr;
    TDATFile1000* datFile_ = nullptr;
    OnlineGraphReadings* onlineGraph_ = nullptr;
    std::vector<int> rowChannels_; // the online graph: each row's channel number
    bool timeSpanShown_ = false;
    double spanStart_ = 0;
    double spanEnd_ = 0;
    CustomRangeList* ranges_ = nullptr;
    std::vector<ChanGraphSettings>* settings_ = nullptr;
    std::vector<ChanGraphSettings> working_;
    bool rangeChanged_ = false;
    QString setupFileName_;
};

// The dialog while one runs, else the one made at start-up.
extern TSelectChansForm* SelectChansForm;
