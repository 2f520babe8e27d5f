#pragma once

#include <QWidget>

class TFormCR : public QWidget {
    Q_OBJECT
public:
    explicit TFormCR(QWidget* parent = nullptr);

    // View Channels: the logger model's channel table in the grid.
    void ButtonChannelsClick();
};

extern TFormCR* FormCR;
