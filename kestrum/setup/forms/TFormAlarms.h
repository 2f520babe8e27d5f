#pragma once

#include <QWidget>

class TFormAlarms : public QWidget {
    Q_OBJECT
public:
    explicit TFormAlarms(QWidget* parent = nullptr);

    // Headings and the twenty programs, columns sized to their content.
    void FillGrid();
};

extern TFormAlarms* FormAlarms;
