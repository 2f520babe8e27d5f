#pragma once

#include <QDialog>

class TFormEnterNote : public QDialog {
    Q_OBJECT
public:
    explicit TFormEnterNote(QWidget* parent = nullptr);
};

extern TFormEnterNote* FormEnterNote;
