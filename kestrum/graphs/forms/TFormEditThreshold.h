#pragma once

#include <QDialog>

class TFormEditThreshold : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditThreshold(QWidget* parent = nullptr);
};

extern TFormEditThreshold* FormEditThreshold;
