#pragma once
// Meter Setup: the meters the energy logger knows on its bus (name, address, parameters logged per table,
// communication errors), the search of an address range for meters, and the way to each meter's parameters
// and name.

#include "platform/ui/LazyPart.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTableWidget;

class TFormMultSetup : public QWidget {
    Q_OBJECT
public:
    static constexpr int LowestAddress = 1;
    static constexpr int HighestAddress = 247;

    explicit TFormMultSetup(QWidget* parent = nullptr);
    ~TFormMultSetup() override;

    void Prepare();
    void FillGrid();
    void ProbeNextAddress();
    bool RangeValid() const;
    void ShowSearch(bool show);
    void ButtonFindClick();
    void SetupChannels();
    void EditName();
    void ResetErrors();

    int CurrentMeter = 0;
    int NextAddress = 0;
    int FromAddress = 0;
    int ToAddress = 0;

    QGroupBox* GroupBox2;
    QLabel* Label1;
    QLabel* Label2;
    platform::ui::LazyPart<QTableWidget> StringGridMultChans; // made when the window is first shown or the grid first used
    QPushButton* ButtonResetErrors;
    QLabel* PanelNoMults;
    QGroupBox* GroupBoxSearch;
    QLineEdit* FromEdit;
    QLineEdit* ToEdit;
    QPushButton* ButtonFind;
    QLabel* LabelChecking;
    QPushButton* ButtonClose;
    QPushButton* ButtonHelp;
    QPushButton* BitBtnMore;
    QMenu* PopupMenu1;
    QAction* EditName1;
    QAction* SetupChannels1;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void UpdateLayout();
    void UpdateFindButton();
    void EndSearch();
    void ShowPopup(const QPoint& at);
    int SelectedMeter() const;
};

extern TFormMultSetup* FormMultSetup;
