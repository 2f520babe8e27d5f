#pragma once
// Parameter Selection: which of the 40 parameters one meter logs, as check boxes on three pages by Multicube
// table, the meter's name, and how long the logger's memory lasts with the selection.

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFormMultChanSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFormMultChanSelect(QWidget* parent = nullptr);
    ~TFormMultChanSelect() override;

    void Prepare();
    void SetRange(int first, int last, bool checked);
    void UpdateTotalLogTime();
    void ButtonOKClick();
    void reject() override; // Cancel: the selection the dialog opened with stands

    // The total logging time of a memory of the given bytes at this many bytes per scan and log interval.
    static QString TotalLogTimeText(int totalMemory, int bytesPerScan, double logInterval);

    std::array<QCheckBox*, 40> ParamBoxes{};
    bool Loading = false;
    bool Changed = false;

    QTabWidget* PageControl;
    QLineEdit* EditMultName;
    QLabel* LabelTotalLog;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    QWidget* TableGroup(const QString& title, int first, int last);
    void CopyBoxesToMeter();
    void CheckBoxClick();

    std::array<bool, 40> openedWith_{};
};

extern TFormMultChanSelect* FormMultChanSelect;
