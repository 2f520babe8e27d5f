#pragma once

#include <QWidget>

class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(QWidget* parent = nullptr);
};

extern TSplash* Splash;
