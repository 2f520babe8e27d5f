#pragma once

#include <QWidget>

class TFormDownload : public QWidget {
    Q_OBJECT
public:
    explicit TFormDownload(QWidget* parent = nullptr);
};

extern TFormDownload* FormDownload;
