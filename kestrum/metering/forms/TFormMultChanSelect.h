#pragma once

#include <QDialog>

class TFormMultChanSelect : public QDialog {
    Q_OBJECT
public:
    explicit TFormMultChanSelect(QWidget* parent = nullptr);
};

extern TFormMultChanSelect* FormMultChanSelect;
