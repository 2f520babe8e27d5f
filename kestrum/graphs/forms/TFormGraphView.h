#pragma once

#include <QMainWindow>

class TFormGraphView : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormGraphView(QWidget* parent = nullptr);
};

extern TFormGraphView* FormGraphView;
