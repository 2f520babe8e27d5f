#pragma once

#include <QWidget>

class TFormInfo : public QWidget {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    void Update(); // rewrites the status window and the controls that depend on the logger's state
};

extern TFormInfo* FormInfo;
