#pragma once

#include <QDialog>

class QLineEdit;

class TFormType : public QDialog {
    Q_OBJECT
public:
    explicit TFormType(QWidget* parent = nullptr);

    QLineEdit* EditType;
};
