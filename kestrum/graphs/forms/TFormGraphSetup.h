#pragma once
// "Graph Appearance": how a graph looks (grid lines, legend, animated zoom, line width, 3D view, colours and
// gradient, the title, the time axis's labels and elapsed time) and, for a graph of a DAT file, its graph style
// and maximum points, or, for the online graph, its scroll style and page width. Grid lines and the title go
// straight into the charts at OK; the rest into the caller's look, which the caller stores and draws. Made by
// its caller for one use.

#include "kestrum/graphs/GraphAppearance.h"

#include <QColor>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimeEdit;
namespace platform::ui {
class SpinEdit;
}

class TFormGraphSetup : public QDialog {
    Q_OBJECT
public:
    enum Mode { DatGraph = 0, OnlineGraph = 1 };
    enum ScrollStyle { ScrollAuto = 0, ScrollContinuous = 1, ScrollPage = 2 };
    // What a graph's look that the settings store cannot take comes to.
    static constexpr const char* LookKeptForTheSession = "The graph's look applies until Kestrum ends.";

    explicit TFormGraphSetup(QWidget* owner = nullptr);

    // Mode DatGraph edits look.PlotStyle, look.Maxpoints and look.ShowSelectChansOnPlot; mode OnlineGraph the
    // scroll style and page width (days) instead. changed is set when the series must be made again.
    void Execute(QCustomPlot* mainChart, QCustomPlot* eventChart, GraphAppearance& look, Mode mode, bool& changed,
                 int* scrollStyle = nullptr, double* pageWidth = nullptr);

    QCheckBox* CheckBoxLeftGrid = nullptr;
    QCheckBox* CheckBoxRightGrid = nullptr;
    QCheckBox* CheckBoxVertGrid = nullptr;
    QCheckBox* AnimCheckBox = nullptr;
    QCheckBox* CheckBoxShowLegend = nullptr;
    QComboBox* ComboBoxAlign = nullptr;
    QComboBox* ComboBoxLineWidth = nullptr;
    QPlainTextEdit* MemoTitle = nullptr;
    QCheckBox* CheckBox3D = nullptr;
    QSlider* ElevationTrack = nullptr;
    QSlider* RotationTrack = nullptr;
    QSlider* WidthTrack = nullptr;
    QCheckBox* GradBox = nullptr;
    QComboBox* ColorComboBox = nullptr;
    QFrame* ColorPanel = nullptr;
    QGroupBox* PlotGroup = nullptr;
    QRadioButton* PlotStyleButtons[4] = {};
    platform::ui::SpinEdit* CSpinEditMaxPoints = nullptr;
    QGroupBox* GroupBoxScrollStyle = nullptr;
    QRadioButton* RadioButtonAuto = nullptr;
    QRadioButton* RadioButtonScroll = nullptr;
    QRadioButton* RadioButtonPage = nullptr;
    QTimeEdit* DateTimePickerPageWidth = nullptr;
    QSlider* TrackBarLabels = nullptr;
    QCheckBox* CheckBoxShowChanSelect = nullptr;
    QCheckBox* CheckBoxElapsed = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonHelp = nullptr;

    void ColorPanelClick();
    void ButtonOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum ColourTarget { GradientStart, GradientEnd, PlotBack, Panel, Legend };

    void makeControls();
    void setCaptions();
    void showValues();
    void fillColourTargets();
    void showTargetColour();
    uint32_t& workingColour(ColourTarget target);
    void enable3DControls();
    int selectedPlotStyle() const;
    void applyToCharts();

    QCustomPlot* mainChart_ = nullptr;
    QCustomPlot* eventChart_ = nullptr;
    GraphAppearance* look_ = nullptr;
    GraphAppearance working_;
    Mode mode_ = DatGraph;
    bool* changed_ = nullptr;
    int* scrollStyle_ = nullptr;
    double* pageWidth_ = nullptr;
    QLabel* elevationLabel_ = nullptr;
    QLabel* rotationLabel_ = nullptr;
    QLabel* widthLabel_ = nullptr;
    QLabel* maxPointsLabel_ = nullptr;
};

extern TFormGraphSetup* FormGraphSetup;
