#pragma once
// The splash screen shown while the windows are made at start-up: a borderless picture in the middle of the
// screen, the window exactly the picture's size.

#include <QWidget>

class QLabel;

class TSplash : public QWidget {
    Q_OBJECT
public:
    explicit TSplash(QWidget* parent = nullptr);

    QLabel* Image1;

private:
    void FormCreate();
};

extern TSplash* Splash;
