#pragma once

#include <QWidget>

class TFormDATView : public QWidget {
    Q_OBJECT
public:
    explicit TFormDATView(QWidget* parent = nullptr);
};

extern TFormDATView* FormDATView;
