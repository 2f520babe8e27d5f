#pragma once

#include <QDialog>

class TFormDeleteRange : public QDialog {
    Q_OBJECT
public:
    explicit TFormDeleteRange(QWidget* parent = nullptr);
};

extern TFormDeleteRange* FormDeleteRange;
