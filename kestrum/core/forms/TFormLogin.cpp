/*
 * Builds the login dialog and checks the typed name and password against FormUsers. It either logs
 * a user in or, with VerifyOnly set, confirms the current user. Both fields are cleared before the
 * check, so a failed try starts empty with the focus on the name. Enter in the password box is
 * caught by an event filter on key release and runs the same path as OK.
 */
#include "TFormLogin.h"

#include "PasswordBox.h"
#include "TFormAudit.h"
#include "TFormMain.h"
#include "TFormUsers.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLogin* FormLogin = nullptr;

TFormLogin::TFormLogin(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User Login"));
    Label3 = new QLabel(QStringLiteral("Please Enter Your User Name and Password:"), this);
    EditUser = new QLineEdit(this);
    EditPassword = new QLineEdit(this);
    makePasswordBox(EditPassword);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonClose = new QPushButton(QStringLiteral("&Close"), this);
    // Enter acts when it is released in the password box, not as a default button.
    for (QPushButton* button : {ButtonOK, ButtonClose})
        button->setAutoDefault(false);

    auto* layout = new QFormLayout(this);
    layout->addRow(Label3);
    layout->addRow(QStringLiteral("Username:"), EditUser);
    layout->addRow(QStringLiteral("Password:"), EditPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonClose);
    layout->addRow(buttons);

    EditPassword->installEventFilter(this);
    connect(ButtonOK, &QPushButton::clicked, this, &TFormLogin::ButtonOKClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormLogin::ButtonCloseClick);
}

void TFormLogin::ButtonOKClick()
{
    const QString name = EditUser->text();
    const QString password = EditPassword->text();
    // Clearing happens before the check, so the password leaves the box whatever the outcome.
    EditUser->clear();
    EditPassword->clear();
    // In login mode any valid user is accepted and becomes CurrentUser, and the audit entry uses
    // that name.
    if (!VerifyOnly && FormUsers->VerifyUser(name, password)) {
        FormUsers->CurrentUser = name;
        FormAudit->AddEntry(FormUsers->CurrentUser, QStringLiteral("Logged In"));
        // A non-admin login hides the administrator commands, even after an earlier admin login
        // showed them.
        ShowAdministratorCommands(name == QLatin1String(TFormUsers::AdminName));
        SetLoginResult(true);
        close();
    } else if (VerifyOnly && name == FormUsers->CurrentUser && FormUsers->VerifyUser(name, password)) {
        FormAudit->AddEntry(FormUsers->CurrentUser, QStringLiteral("Verified User"));
        SetLoginResult(true);
        close();
    } else {
        // A failure writes false explicitly and keeps the dialog open, unlike Close, which writes
        // nothing.
        SetLoginResult(false);
        EditUser->setFocus();
    }
}

void TFormLogin::ButtonCloseClick() { close(); }

void TFormLogin::EditPasswordKeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        ButtonOKClick();
}

void TFormLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    EditUser->setFocus();
}

bool TFormLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditPassword && event->type() == QEvent::KeyRelease)
        EditPasswordKeyUp(static_cast<QKeyEvent*>(event)->key());
    // The event is still passed on, so the password box handles the key as usual.
    return QDialog::eventFilter(watched, event);
}

void TFormLogin::ShowAdministratorCommands(bool shown)
{
    // These actions belong to the main window, which must exist before any login succeeds.
    for (QAction* item : {FormMain->ViewAuditTrail1, FormMain->AddDeleteUsers1, FormMain->N12})
        item->setVisible(shown);
}

void TFormLogin::SetLoginResult(bool result)
{
    // Nothing is written when the opener gave no place for the result.
    if (LoginResult)
        *LoginResult = result;
}
