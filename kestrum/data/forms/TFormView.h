#pragma once

#include <QWidget>

class TFormView : public QWidget {
    Q_OBJECT
public:
    explicit TFormView(QWidget* parent = nullptr);
};

extern TFormView* FormView;
