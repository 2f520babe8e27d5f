/*
 * Manages the users file through three tabs. Add appends a new record after the name, retype and
 * password checks. Remove and Change first verify the typed name and password against the stored
 * record; RewriteRecord then rereads the file, finds the record, edits it in place and writes the
 * whole content back. After each successful change the dialog shows a message, writes an audit
 * entry under CurrentUser and clears the boxes. SetInitialConfiguration switches to a mode where
 * the user name is fixed to AdminName and the window cannot be closed; adding that user ends the
 * mode and logs the administrator in.
 */
#include "TFormUsers.h"

#include "PasswordBox.h"
#include "TFormAudit.h"
#include "platform/SettingsWriteFailure.h"
#include "kestrum/core/services/TMsgBox.h"
#include "platform/ui/TabPage.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormUsers* FormUsers = nullptr;

namespace {

// Shared by all three tabs when the two typed passwords differ.
const QString RetypeDiffers = QStringLiteral("The Re-typed password must be the same as the original.");
// Shown by RewriteRecord when the named record cannot be found on rereading the file.
const QString CouldNotWrite = QStringLiteral(
    "Couldn't create users file. Make sure your Kestrum folder is writeable and contains free space.");

void showError(const QString& text) { MsgBox->Show(text, MsgBoxStyle::MB_ICONERROR); }
void showInfo(const QString& text) { MsgBox->Show(text, MsgBoxStyle::MB_OK); }
// The password rules speak through the standard error box, which Automated does not silence.
void showRuleError(const QString& text)
{
    MsgBox->ShowAlways(text, QStringLiteral("Error"), MsgBoxStyle::MB_ICONERROR);
}

// For example ("Password", "greater", 8) gives "Password must be greater than 8 characters long."
QString lengthMessage(const QString& what, const char* comparison, int limit)
{
    return QStringLiteral("%1 must be %2 than %3 characters long.").arg(what, QLatin1String(comparison)).arg(limit);
}

// True if any of the given boxes is empty; callers then return without any message.
bool anyEmpty(std::initializer_list<const QLineEdit*> edits)
{
    return std::any_of(edits.begin(), edits.end(), [](const QLineEdit* edit) { return edit->text().isEmpty(); });
}

} // namespace

TFormUsers::TFormUsers(QWidget* parent)
    : QDialog(parent)
{
    CreateControls();
    connect(ButtonAdd, &QPushButton::clicked, this, &TFormUsers::ButtonAddClick);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormUsers::ButtonDeleteClick);
    connect(ButtonChange, &QPushButton::clicked, this, &TFormUsers::ButtonChangeClick);
    connect(ButtonClose, &QPushButton::clicked, this, &TFormUsers::ButtonCloseClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormUsers::PageControl1Change);
    SetInitialConfiguration(false);
}

void TFormUsers::CreateControls()
{
    // Every edit starts as a child of the dialog; CreateTab moves each onto its tab, and
    // EmptyAllBoxes still finds them because findChildren searches recursively.
    const auto edit = [this] { return new QLineEdit(this); };
    EditAddUser = edit();
    EditAddPassword1 = edit();
    EditAddPassword2 = edit();
    EditDeleteUser = edit();
    EditDeletePassword1 = edit();
    EditDeletePassword2 = edit();
    EditChangeUser = edit();
    EditChangePassword = edit();
    EditChangeNewPassword1 = edit();
    EditChangeNewPassword2 = edit();
    for (QLineEdit* box : {EditAddPassword1, EditAddPassword2, EditDeletePassword1, EditDeletePassword2,
                           EditChangePassword, EditChangeNewPassword1, EditChangeNewPassword2})
        makePasswordBox(box);
    ButtonAdd = new QPushButton(QStringLiteral("&Add"), this);
    ButtonDelete = new QPushButton(QStringLiteral("&Remove"), this);
    ButtonChange = new QPushButton(QStringLiteral("&Change"), this);
    ButtonClose = new QPushButton(QStringLiteral("&Close"), this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setUsesScrollButtons(false); // the window grows to show every tab
    // CreateTab pairs labels with edits by position, so each label list must be at least as long
    // as its edit list.
    TabSheetAdd = CreateTab({QStringLiteral("Username:"), QStringLiteral("Password:"),
                             QStringLiteral("Re-type Password: ")},
                            {EditAddUser, EditAddPassword1, EditAddPassword2}, ButtonAdd);
    LabelAdmin1 = new QLabel(QStringLiteral("Please enter a password for the Administrator. "), TabSheetAdd);
    LabelAdmin2 = new QLabel(QStringLiteral("Other users may be added afterwards."), TabSheetAdd);
    // The cast holds because CreateTab gives every tab a QFormLayout; inserting at rows 0 and 1
    // puts the two notes above the user name.
    auto* addLayout = static_cast<QFormLayout*>(TabSheetAdd->layout());
    addLayout->insertRow(0, LabelAdmin1);
    addLayout->insertRow(1, LabelAdmin2);
    TabSheetDelete = CreateTab({QStringLiteral("Username:"), QStringLiteral("Password:"),
                                QStringLiteral("Re-type Password: ")},
                               {EditDeleteUser, EditDeletePassword1, EditDeletePassword2}, ButtonDelete);
    TabSheetChange = CreateTab({QStringLiteral("Username:"), QStringLiteral("Current Password:"),
                                QStringLiteral("New Password: "), QStringLiteral("Re-type New Password: ")},
                               {EditChangeUser, EditChangePassword, EditChangeNewPassword1, EditChangeNewPassword2},
                               ButtonChange);
    platform::ui::addTabPage(PageControl1, TabSheetAdd, QStringLiteral("Add User"));
    platform::ui::addTabPage(PageControl1, TabSheetDelete, QStringLiteral("Remove User"));
    platform::ui::addTabPage(PageControl1, TabSheetChange, QStringLiteral("Change Password"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(ButtonClose, 0, Qt::AlignRight);
}

QWidget* TFormUsers::CreateTab(const QStringList& labels, const QList<QLineEdit*>& edits, QPushButton* button)
{
    auto* tab = new QWidget(PageControl1);
    auto* layout = new QFormLayout(tab);
    for (int n = 0; n < edits.size(); ++n) {
        // Moves the edit from the dialog onto the tab so the tab's form layout can place it.
        edits[n]->setParent(tab);
        layout->addRow(labels[n], edits[n]);
    }
    button->setParent(tab);
    // With an empty label the button sits in the field column, under the boxes.
    layout->addRow(QString(), button);
    return tab;
}

void TFormUsers::Open(bool initial)
{
    // The mode must be set before exec, which blocks until the window closes; while initial mode
    // lasts the window cannot close.
    SetInitialConfiguration(initial);
    exec();
}

void TFormUsers::SetInitialConfiguration(bool initial)
{
    InitialConfiguration = initial;
    setWindowTitle(initial ? QStringLiteral("User Management - Initial Configuration")
                           : QStringLiteral("User Management"));
    // The name is only set when entering initial mode; leaving it keeps whatever the box holds but
    // makes it editable again.
    if (initial)
        EditAddUser->setText(QString::fromLatin1(AdminName));
    EditAddUser->setReadOnly(initial);
    LabelAdmin1->setVisible(initial);
    LabelAdmin2->setVisible(initial);
    ButtonClose->setEnabled(!initial);
}

std::optional<usersfile::Record> TFormUsers::FindUser(const QString& name) const
{
    // The file is read again on every lookup; an unreadable file counts as having no such user.
    const std::optional<QByteArray> content = usersfile::read();
    return content ? usersfile::find(*content, name) : std::nullopt;
}

bool TFormUsers::VerifyUser(const QString& name, const QString& password) const
{
    const std::optional<usersfile::Record> record = FindUser(name);
    // A missing user and a wrong password both give false, so callers cannot tell them apart.
    return record && usersfile::passwordMatches(*record, password);
}

bool TFormUsers::NameRuleHolds(const QString& name)
{
    QString refusal;
    // The checks stop at the first failure, so the file is read only for names within the length
    // range; a 4-character name fails on length before any lookup.
    if (name.size() < MinNameLength)
        refusal = lengthMessage(QStringLiteral("Username"), "greater", MinNameLength);
    else if (name.size() > MaxNameLength)
        refusal = lengthMessage(QStringLiteral("Username"), "less", MaxNameLength);
    else if (FindUser(name))
        refusal = QStringLiteral("Username already exists in database.");
    if (refusal.isEmpty())
        return true;
    // Unlike a password refusal, a name refusal clears every box, except the fixed admin name in
    // initial mode.
    showError(refusal);
    EmptyAllBoxes();
    return false;
}

bool TFormUsers::PasswordRuleHolds(const QString& password)
{
    QString refusal;
    // Lengths count QChar units, and only ASCII 0 to 9 count as digits; "abcdefgh" (8 long) passes
    // both length checks and fails on the digit check.
    if (password.size() < MinPasswordLength)
        refusal = lengthMessage(QStringLiteral("Password"), "greater", MinPasswordLength);
    else if (password.size() > MaxPasswordLength)
        refusal = lengthMessage(QStringLiteral("Password"), "less", MaxPasswordLength);
    else if (!std::any_of(password.begin(), password.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        refusal = QStringLiteral("Password must contain at least one numeric character.");
    if (refusal.isEmpty())
        return true;
    // The boxes are kept, so the user can correct the password.
    showRuleError(refusal);
    return false;
}

void TFormUsers::ButtonAddClick()
{
    if (anyEmpty({EditAddUser, EditAddPassword1, EditAddPassword2}))
        return;
    const QString name = EditAddUser->text();
    const QString password = EditAddPassword1->text();
    // The name is checked before the retype, so a taken name is reported even when the two
    // passwords differ.
    if (!NameRuleHolds(name))
        return;
    if (password != EditAddPassword2->text()) {
        showError(RetypeDiffers);
        return;
    }
    if (!PasswordRuleHolds(password))
        return;
    // The new record is appended to the current content; an unreadable file is treated as empty,
    // so the record alone is written.
    if (!WriteUsersFile(usersfile::read().value_or(QByteArray()) + usersfile::makeRecord(name, password)))
        return;
    // CurrentUser is set before Audit, so an entry made in initial mode is signed by the
    // administrator.
    if (InitialConfiguration)
        CurrentUser = QString::fromLatin1(AdminName);
    showInfo(QStringLiteral("User ") + name + QStringLiteral(" added successfully."));
    Audit(QStringLiteral("User ") + name + QStringLiteral(" Added To System"));
    // In initial mode the read-only name box holds AdminName, so this ends the mode; the boxes are
    // then all cleared, the name too, because the mode is already off.
    if (InitialConfiguration && name == QLatin1String(AdminName)) {
        SetInitialConfiguration(false);
        CurrentUser = name;
    }
    EmptyAllBoxes();
}

void TFormUsers::ButtonDeleteClick()
{
    const QString name = EditDeleteUser->text();
    // This comes before the empty-box test, so the administrator cannot be removed however the
    // boxes are filled.
    if (name == QLatin1String(AdminName)) {
        showError(QStringLiteral("You cannot remove the Administrator from the system."));
        return;
    }
    if (anyEmpty({EditDeleteUser, EditDeletePassword1, EditDeletePassword2}))
        return;
    if (EditDeletePassword1->text() != EditDeletePassword2->text()) {
        showError(RetypeDiffers);
        return;
    }
    // Removal needs the user's own password, typed twice.
    if (!VerifyUser(name, EditDeletePassword1->text())) {
        showError(QStringLiteral("The username and / or password is invalid."));
        return;
    }
    // Cuts the record's bytes out of the content; offset and length come from usersfile::find on
    // this same content.
    const auto removeRecord = [](QByteArray& content, const usersfile::Record& record) {
        content.remove(record.offset, record.length);
    };
    if (!RewriteRecord(name, removeRecord))
        return;
    EmptyAllBoxes();
    showInfo(QStringLiteral("User ") + name + QStringLiteral(" removed successfully."));
    Audit(QStringLiteral("User ") + name + QStringLiteral(" Removed From System"));
}

// Change keeps the record where it is and applies neither the name rule nor the password rule.
void TFormUsers::ButtonChangeClick()
{
    if (anyEmpty({EditChangeUser, EditChangePassword, EditChangeNewPassword1, EditChangeNewPassword2}))
        return;
    const QString name = EditChangeUser->text();
    if (EditChangeNewPassword1->text() != EditChangeNewPassword2->text()) {
        showError(RetypeDiffers);
        return;
    }
    if (!VerifyUser(name, EditChangePassword->text())) {
        showError(QStringLiteral("The existing username and / or password is invalid."));
        return;
    }
    // A fresh salt and digest; only these trailing bytes are replaced, so the record's name and
    // its position in the file stay the same.
    const QByteArray saltAndDigest = usersfile::makeSaltAndDigest(EditChangeNewPassword1->text());
    const auto replaceSaltAndDigest = [&saltAndDigest](QByteArray& content, const usersfile::Record& record) {
        // The field is taken to end the record and keep its size; a record at offset 100, length
        // 60, with a 40-byte field has bytes 120 to 159 replaced.
        content.replace(record.offset + record.length - saltAndDigest.size(), saltAndDigest.size(), saltAndDigest);
    };
    if (!RewriteRecord(name, replaceSaltAndDigest))
        return;
    showInfo(QStringLiteral("Password changed successfully."));
    Audit(QStringLiteral("Changed Password of User ") + name + u'.');
    EmptyAllBoxes();
}

bool TFormUsers::RewriteRecord(const QString& name,
                               const std::function<void(QByteArray&, const usersfile::Record&)>& edit)
{
    // The file is reread rather than reusing the copy read during verification, so the offset
    // matches the content being edited.
    QByteArray content = usersfile::read().value_or(QByteArray());
    const std::optional<usersfile::Record> record = usersfile::find(content, name);
    if (!record) {
        showError(CouldNotWrite);
        return false;
    }
    edit(content, *record);
    return WriteUsersFile(content);
}

// A file the folder cannot take is told with the reason; the user may make room and try again.
bool TFormUsers::WriteUsersFile(const QByteArray& content)
{
    // The lambda passes reason to usersfile::write and returns its result, so writeOrAsk can call
    // it again when the user tries again.
    return settingswrite::writeOrAsk(usersfile::fileName(),
                                     [&content](QString& reason) { return usersfile::write(content, reason); },
                                     QStringLiteral("The users are kept as they were."));
}

void TFormUsers::ButtonCloseClick() { close(); }

void TFormUsers::PageControl1Change()
{
    // Focus goes to the user-name box of the tab just opened; any tab other than Add or Remove
    // counts as Change.
    QWidget* tab = PageControl1->currentWidget();
    (tab == TabSheetAdd ? EditAddUser : tab == TabSheetDelete ? EditDeleteUser : EditChangeUser)->setFocus();
}

void TFormUsers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormUsers::FormShow()
{
    // Each showing starts on Add; in initial mode the name is fixed, so focus goes to the first
    // password.
    PageControl1->setCurrentWidget(TabSheetAdd);
    (InitialConfiguration ? EditAddPassword1 : EditAddUser)->setFocus();
}

void TFormUsers::closeEvent(QCloseEvent* event)
{
    // Until the administrator exists, the title bar's close button does nothing.
    if (InitialConfiguration)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape closes the window too, except in initial configuration.
void TFormUsers::reject()
{
    if (!InitialConfiguration)
        QDialog::reject();
}

void TFormUsers::EmptyAllBoxes()
{
    // Clears every line edit on all tabs, except the fixed admin name while initial mode lasts.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box != EditAddUser || !InitialConfiguration)
            box->clear();
}

// Each entry is signed with whatever CurrentUser holds at the moment of the call.
void TFormUsers::Audit(const QString& comment) { FormAudit->AddEntry(CurrentUser, comment); }
