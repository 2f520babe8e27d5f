#pragma once
// "User Login": logs a user in against the users file, or verifies again the user who is logged in. Each
// success is written to the audit trail. The opener gives the place of LoginResult and sets it to false
// first: Close leaves it alone.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);

    void ButtonOKClick();
    void ButtonCloseClick();
    void EditPasswordKeyUp(int key);

    bool VerifyOnly = false;      // false logs a user in, true verifies CurrentUser again
    bool* LoginResult = nullptr;  // the opener's outcome

    QLabel* Label3;
    QLineEdit* EditUser;
    QLineEdit* EditPassword;
    QPushButton* ButtonOK;
    QPushButton* ButtonClose;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAdministratorCommands(bool shown);
    void SetLoginResult(bool result);
};

extern TFormLogin* FormLogin;
