#pragma once

#include <QWidget>

class TFormMultSetup : public QWidget {
    Q_OBJECT
public:
    explicit TFormMultSetup(QWidget* parent = nullptr);
};

extern TFormMultSetup* FormMultSetup;
