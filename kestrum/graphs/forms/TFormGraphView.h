#pragma once

#include <QMainWindow>

class TFormGraphView : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormGraphView(QWidget* parent = nullptr);

    // Lets the user choose a DAT file, loads and plots it; the window stays hidden when the choice is
    // cancelled. The text is not read.
    void OpenAndPlot(const QString& unused);
};

extern TFormGraphView* FormGraphView;
