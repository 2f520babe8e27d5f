#pragma once
// The dialog in which the user names a logger the program has not met before. It has no Cancel: it cannot be
// left with an empty name, and closing it by its close box with a name typed returns a result other than OK,
// so the name is not taken.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormType : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 16;

    explicit TFormType(QWidget* parent = nullptr);

    void ButtonOKClick();
    void ButtonSerialNoClick();
    void ButtonHelpClick();
    void reject() override; // the close box and Escape: refused while the name is empty, but at the program's end

    QLabel* LabelIntro;
    QLabel* LabelName;
    QLineEdit* EditType;
    QPushButton* ButtonOK;
    QPushButton* ButtonHelp;
    QPushButton* ButtonSerialNo;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    bool NameGiven(); // false, after the message, when the box is empty
};
