#pragma once

#include <QWidget>

class TFormDebug : public QWidget {
    Q_OBJECT
public:
    explicit TFormDebug(QWidget* parent = nullptr);
};

extern TFormDebug* FormDebug;
