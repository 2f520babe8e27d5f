#pragma once

#include <QWidget>

class TFormChannels : public QWidget {
    Q_OBJECT
public:
    explicit TFormChannels(QWidget* parent = nullptr);

    // Headings, one row per channel and the column widths.
    void FillGrid();
};

extern TFormChannels* FormChannels;
