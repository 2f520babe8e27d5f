#pragma once

#include <QWidget>

class TFormPhoneList : public QWidget {
    Q_OBJECT
public:
    explicit TFormPhoneList(QWidget* parent = nullptr);

    void FormShow(); // focuses the list and selects its first entry

protected:
    void showEvent(QShowEvent* event) override;
};

extern TFormPhoneList* FormPhoneList;
