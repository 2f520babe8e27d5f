#pragma once
// The Comms Debug window: a coloured trace of the link while it is shown (commands queued, frames sent and
// received, failed checks, thread events, command outcomes), each line also appended to "Comms Log.txt".
// Nothing is traced while it is hidden. It remembers its place, and whether it was left open, in the
// Positions key.

#include "kestrum/link/CommsHost.h"

#include <QWidget>

class QAction;
class QMenu;
class QPlainTextEdit;
namespace platform::ui { class IntervalTimer; }

class TFormDebug : public QWidget {
    Q_OBJECT
public:
    static constexpr int LineCap = 5000;
    static constexpr const char* PositionsKey = "\\Software\\Corvane\\Kestrum\\Positions";

    explicit TFormDebug(QWidget* parent = nullptr);
    ~TFormDebug() override;

    // A trace line, shown and logged while the window is shown.
    void AddLine(const QString& text, CommsHost::DebugColour colour);
    // A line that is shown but not logged (the automated contact's step messages).
    void AddUnloggedLine(const QString& text, CommsHost::DebugColour colour);
    static void LogLine(const QString& text);
    static void SaveShowDebug(bool shown);

    void Timer1Timer();
    void ClearDebug1Click();
    void SelectAll1Click();
    void Copy1Click();

    QPlainTextEdit* RichDebug;
    QMenu* PopupMenuDebug;
    QAction* SelectAll1;
    QAction* Copy1;
    QAction* ClearDebug1;
    platform::ui::IntervalTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void AppendLine(const QString& text, CommsHost::DebugColour colour);
    static void SetLinkTracing(bool tracing);
};

extern TFormDebug* FormDebug;
