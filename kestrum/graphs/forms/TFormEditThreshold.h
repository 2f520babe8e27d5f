#pragma once
// Adds a threshold to a graph or edits one: its name, level, value axis, colour and whether it is plotted.
// Made by the thresholds list for one use.

#include "GraphThreshold.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QFrame;
class QLineEdit;
class QPushButton;

class TFormEditThreshold : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditThreshold(QWidget* parent = nullptr);

    // True when OK changed the threshold at index (editing) or made a new one there (adding).
    bool Execute(QCustomPlot* chart, ThresholdArray& thresholds, bool editing, double runStart, double runEnd,
                 int index);

    QLineEdit* EditName = nullptr;
    QLineEdit* EditValue = nullptr;
    QComboBox* ComboBoxAxis = nullptr;
    QCheckBox* CheckBoxPlotted = nullptr;
    QFrame* PanelColor = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonHelp = nullptr;

    void PanelColorClick();
    void ButtonOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPanelColour(const QColor& colour);

    QCustomPlot* chart_ = nullptr;
    ThresholdArray* thresholds_ = nullptr;
    bool editing_ = false;
    double runStart_ = 0;
    double runEnd_ = 0;
    int index_ = 0;
    QColor colour_;
};

extern TFormEditThreshold* FormEditThreshold;
