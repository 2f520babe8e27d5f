#pragma once

#include <QWidget>

class TFormPhoneList : public QWidget {
    Q_OBJECT
public:
    explicit TFormPhoneList(QWidget* parent = nullptr);
};

extern TFormPhoneList* FormPhoneList;
