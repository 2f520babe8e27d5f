#pragma once

#include <QWidget>

class TFormChannels : public QWidget {
    Q_OBJECT
public:
    explicit TFormChannels(QWidget* parent = nullptr);
};

extern TFormChannels* FormChannels;
