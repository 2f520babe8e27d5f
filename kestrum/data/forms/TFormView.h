#pragma once
// The viewer of exported files: shows a file as plain text or split into a grid of columns. Opened by the main
// window's View Export on the file the last export wrote first.

#include "platform/ui/LazyPart.h"

#include <QStringList>
#include <QWidget>

class ExportGridModel;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTableView;
class QToolButton;

namespace platform::ui {
class FrozenColumns;
}

class TFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr int ColumnWidth = 75;
    static constexpr int RowHeight = 18;
    static constexpr int FirstColumnWidth = 110;

    explicit TFormView(QWidget* parent = nullptr);
    ~TFormView() override; // writes the window's place

    void OpenExportedFile();
    // Loads a file as Windows-1252 text into the text view and shows the window; false (with a message and the
    // window left as it was) when the file cannot be read.
    bool ViewFile(const QString& path);
    void FillGrid();
    void SpeedButtonTextClick();
    void SpeedButtonGridClick();

    QToolButton* SpeedButtonText;
    QToolButton* SpeedButtonGrid;
    QLabel* LabelFilling;
    QProgressBar* ProgressBar1;
    QPlainTextEdit* RichViewer;
    platform::ui::LazyPart<QTableView> GridViewer; // made when the window is first shown or the grid first used
    ExportGridModel* GridModel;

private:
    void CreateControls();

    QWidget* toolbar_;
    platform::ui::FrozenColumns* frozenColumns_ = nullptr; // made with GridViewer
    QStringList lines_; // the text shown in the text view, line by line
};

extern TFormView* FormView;
