#pragma once
// "User Management": adds and removes users of the users file and changes their passwords, and holds the
// name of the user who is logged in. In initial configuration the window asks for the administrator's
// password and cannot be closed until "admin" exists.

#include "kestrum/core/UsersFile.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFormUsers : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* AdminName = "admin";
    static constexpr int MinNameLength = 5;
    static constexpr int MaxNameLength = 15;
    static constexpr int MinPasswordLength = 8;
    static constexpr int MaxPasswordLength = 15;

    explicit TFormUsers(QWidget* parent = nullptr);

    void Open(bool initial); // shows the window modally
    bool VerifyUser(const QString& name, const QString& password) const;
    std::optional<usersfile::Record> FindUser(const QString& name) const;

    void ButtonAddClick();
    void ButtonDeleteClick();
    void ButtonChangeClick();
    void ButtonCloseClick();
    void PageControl1Change();

    QString CurrentUser; // empty while nobody is logged in
    bool InitialConfiguration = false;

    QTabWidget* PageControl1;
    QWidget* TabSheetAdd;
    QLineEdit* EditAddUser;
    QLineEdit* EditAddPassword1;
    QLineEdit* EditAddPassword2;
    QLabel* LabelAdmin1;
    QLabel* LabelAdmin2;
    QPushButton* ButtonAdd;
    QWidget* TabSheetDelete;
    QLineEdit* EditDeleteUser;
    QLineEdit* EditDeletePassword1;
    QLineEdit* EditDeletePassword2;
    QPushButton* ButtonDelete;
    QWidget* TabSheetChange;
    QLineEdit* EditChangeUser;
    QLineEdit* EditChangePassword;
    QLineEdit* EditChangeNewPassword1;
    QLineEdit* EditChangeNewPassword2;
    QPushButton* ButtonChange;
    QPushButton* ButtonClose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CreateControls();
    QWidget* CreateTab(const QStringList& labels, const QList<QLineEdit*>& edits, QPushButton* button);
    void FormShow();
    void SetInitialConfiguration(bool initial);
    bool NameRuleHolds(const QString& name);
    bool PasswordRuleHolds(const QString& password);
    // Edits the users file's content at the record of name and writes the file whole; false after a message.
    bool RewriteRecord(const QString& name, const std::function<void(QByteArray&, const usersfile::Record&)>& edit);
    bool WriteUsersFile(const QByteArray& content);
    void EmptyAllBoxes();
    void Audit(const QString& comment);
};

extern TFormUsers* FormUsers;
