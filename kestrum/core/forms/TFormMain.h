#pragma once

#include <QMainWindow>

class QCloseEvent;
class QRadioButton;
class QTimer;

// The messages a second copy of the program sends the first copy's main window.
constexpr int WM_APP = 0x8000;
constexpr int WM_SECOND_INSTANCE = WM_APP + 444;
constexpr int WM_RESTORE_APP = WM_APP + 445;
constexpr int WM_EXTERNAL_AUTOMATION = WM_APP + 446;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* Title = "Corvane Kestrum Plus";
    static constexpr const char* LexenFile = "Lexen.dll";

    explicit TFormMain(QWidget* parent = nullptr);

    void Dispatch(int message);   // a message from a second copy
    void RefreshStatusWindow();

    QRadioButton* RadioAutomated; // the contact wizard's Automated choice
    QTimer* MeterTimer;           // one live-readings request per tick

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void WriteFullPath();
    void CheckLexenPresent();
    void WMSecondInstance();
    void WMRestoreApp();
    void WMExternalAutomation();
};

extern TFormMain* FormMain;
