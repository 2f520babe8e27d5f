#pragma once
// The about box: the program's name, what it is for and its file version. A click on its face closes it.

#include <QDialog>

class QLabel;

namespace tollin {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProductName;
    QLabel* Comments;
    QLabel* Version;
    QLabel* Copyright;

    static QString GetVersionString(const QString& key); // "FileVersion" gives the program's file version

    void FormShow();
    void FormClick();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace tollin
