#pragma once

#include <QDialog>

class TFormEditNotes : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditNotes(QWidget* parent = nullptr);
};

extern TFormEditNotes* FormEditNotes;
