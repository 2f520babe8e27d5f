#pragma once

#include <QWidget>

class TFormAudit : public QWidget {
    Q_OBJECT
public:
    explicit TFormAudit(QWidget* parent = nullptr);
};

extern TFormAudit* FormAudit;
