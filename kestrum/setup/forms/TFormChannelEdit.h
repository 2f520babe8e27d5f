#pragma once

#include <QDialog>

class TFormChannelEdit : public QDialog {
    Q_OBJECT
public:
    explicit TFormChannelEdit(QWidget* parent = nullptr);
};

extern TFormChannelEdit* FormChannelEdit;
