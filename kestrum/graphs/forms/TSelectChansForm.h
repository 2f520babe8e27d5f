#pragma once

#include <QDialog>

class TSelectChansForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectChansForm(QWidget* parent = nullptr);
};

extern TSelectChansForm* SelectChansForm;
