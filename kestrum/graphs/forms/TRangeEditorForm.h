#pragma once
// The Axis Range dialog: picks one of the graph's custom ranges for a value axis, or takes a new one typed in,
// and stores the whole list when confirmed. The list is sorted when the dialog opens; Edit list... removes
// ranges through the delete dialog. The channels dialog makes one per use.

#include "kestrum/graphs/UserEnteredRangeStruct.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TRangeEditorForm : public QDialog {
    Q_OBJECT
public:
    enum Axis { LeftAxis = 1, RightAxis = 2 };

    explicit TRangeEditorForm(QWidget* parent = nullptr);

    // Runs the dialog modally for the axis. On return the axis's index names the chosen range; changed has been
    // set when another range was picked, the Min typed in or a new range confirmed, and cleared by Cancel.
    void Execute(CustomRangeList* ranges, int axis, bool* changed, int* rightRangeIndex, int* leftRangeIndex);

    void ButtonAcceptClick();
    void ButtonEditListClick();
    void reject() override; // Cancel, Escape and the title bar's close

    QGroupBox* GroupBoxAxisRange = nullptr;
    QRadioButton* RadioExisting = nullptr;
    QComboBox* RangeCombo = nullptr;
    QPushButton* ButtonEditList = nullptr;
    QRadioButton* RadioNew = nullptr;
    QLabel* LabelMin = nullptr;
    QLineEdit* RangeFromEdit = nullptr;
    QLabel* Labelto1 = nullptr;
    QLabel* LabelMax = nullptr;
    QLineEdit* RangeToEdit = nullptr;
    QLabel* UnitsLabel = nullptr;
    QComboBox* ComboBoxUnits = nullptr;
    QPushButton* ButtonAccept = nullptr;
    QPushButton* ButtonCancel = nullptr;
    QPushButton* ButtonHelp = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeControls();
    void setHelpContexts();
    void setCaptions();
    void fillLists();
    void setChanged();
    int* axisIndex() const { return axis_ == LeftAxis ? leftRangeIndex_ : rightRangeIndex_; }
    bool readNewRange(double& min, double& max);
    void takeNewRange(double min, double max);

    CustomRangeList* ranges_ = nullptr;
    int axis_ = LeftAxis;
    bool* changed_ = nullptr;
    int* rightRangeIndex_ = nullptr;
    int* leftRangeIndex_ = nullptr;
};

// The dialog while one runs, else the one made at start-up.
extern TRangeEditorForm* RangeEditorForm;
