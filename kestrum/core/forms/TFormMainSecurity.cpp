// The main window's commands of the settings lock, the user management and the audit trail.

#include "TFormAudit.h"
#include "TFormMain.h"
#include "TFormPassword.h"
#include "TFormUsers.h"
#include "kestrum/setup/forms/TFormInfo.h"

#include <QAction>
#include <QToolButton>

// Wires the lock's menu items and password button, the user management and the audit trail to
// handlers of the main form. The lock handlers set FormPassword's ProtectionState: locking needs
// no password, unlocking needs AskProtectionPassword to succeed, and each handler calls
// FormInfo->Update afterwards whether or not the state changed. RecordLogOut writes an audit entry
// only when FormUsers holds a non-empty current user name.
void TFormMain::ConnectSecurityHandlers()
{
    connect(Protected, &QAction::triggered, this, &TFormMain::ProtectedClick);
    connect(Unprotected, &QAction::triggered, this, &TFormMain::UnprotectedClick);
    connect(ChangePassword, &QAction::triggered, this, &TFormMain::ChangePasswordClick);
    connect(SpeedButtonPassword, &QToolButton::clicked, this, &TFormMain::SpeedButtonPasswordClick);
    connect(AddDeleteUsers1, &QAction::triggered, this, &TFormMain::AddDeleteUsers1Click);
    connect(ViewAuditTrail1, &QAction::triggered, this, &TFormMain::ViewAuditTrail1Click);
}

void TFormMain::ProtectedClick()
{
    FormPassword->ProtectionState = TFormPassword::Locked;
    FormInfo->Update();
}

void TFormMain::UnprotectedClick()
{
    // The password is asked for only when locked; if already unlocked, or the password is refused,
    // the state stays as it was.
    if (FormPassword->ProtectionState == TFormPassword::Locked && FormPassword->AskProtectionPassword())
        FormPassword->ProtectionState = TFormPassword::Unlocked;
    FormInfo->Update();
}

void TFormMain::ChangePasswordClick() { FormPassword->ChangeProtectionPassword(); }

// The button is down while locked: pressing it locks, releasing it asks for the password.
void TFormMain::SpeedButtonPasswordClick()
{
    if (SpeedButtonPassword->isChecked())
        FormPassword->ProtectionState = TFormPassword::Locked;
    else if (FormPassword->AskProtectionPassword())
        FormPassword->ProtectionState = TFormPassword::Unlocked;
    FormInfo->Update();
}

void TFormMain::AddDeleteUsers1Click() { FormUsers->Open(false); }

void TFormMain::ViewAuditTrail1Click() { FormAudit->exec(); }

void TFormMain::RecordLogOut()
{
    // An empty user name means nobody to log out, so nothing is recorded.
    if (!FormUsers->CurrentUser.isEmpty())
        FormAudit->AddEntry(FormUsers->CurrentUser, QStringLiteral("Logged Out"));
}
