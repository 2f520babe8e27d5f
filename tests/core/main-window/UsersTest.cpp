// User management on a real users file, and the login window that checks against it.

#include "FileSizeLimit.h"
#include "SecurityFixture.h"
#include "kestrum/core/AuditFile.h"
#include "kestrum/core/UsersFile.h"
#include "kestrum/core/forms/TFormAudit.h"
#include "kestrum/core/forms/TFormLogin.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/forms/TFormUsers.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace {

// The caption of error boxes; the answerer below prefixes their text with "Error: " so the tests
// can tell them from other messages.
const QString Error = "Error";

class UsersTest : public SecurityFixture {
protected:
    void SetUp() override
    {
        SecurityFixture::SetUp();
        // Records every message box and answers it with the fixture's current answer.
        TMsgBox::setAnswererForTesting([this](const QString& text, const QString& caption, int) {
            messages << (caption == Error ? "Error: " + text : text);
            return answer;
        });
    }

    // A null retyped means the password is retyped the same; any string passed, even an empty one,
    // goes into the second box instead.
    void add(const QString& name, const QString& password, const QString& retyped = {})
    {
        FormUsers->EditAddUser->setText(name);
        FormUsers->EditAddPassword1->setText(password);
        FormUsers->EditAddPassword2->setText(retyped.isNull() ? password : retyped);
        FormUsers->ButtonAddClick();
    }
    void remove(const QString& name, const QString& password)
    {
        FormUsers->EditDeleteUser->setText(name);
        FormUsers->EditDeletePassword1->setText(password);
        FormUsers->EditDeletePassword2->setText(password);
        FormUsers->ButtonDeleteClick();
    }
    void change(const QString& name, const QString& current, const QString& newPassword)
    {
        FormUsers->EditChangeUser->setText(name);
        FormUsers->EditChangePassword->setText(current);
        FormUsers->EditChangeNewPassword1->setText(newPassword);
        FormUsers->EditChangeNewPassword2->setText(newPassword);
        FormUsers->ButtonChangeClick();
    }
    // LoginResult points at the local result only while ButtonOKClick runs and is reset afterwards
    // so the form keeps no pointer to it.
    bool login(const QString& name, const QString& password, bool verifyOnly = false)
    {
        bool result = false;
        FormLogin->VerifyOnly = verifyOnly;
        FormLogin->LoginResult = &result;
        FormLogin->EditUser->setText(name);
        FormLogin->EditPassword->setText(password);
        FormLogin->ButtonOKClick();
        FormLogin->LoginResult = nullptr;
        return result;
    }
    // Unseals the audit file with the fixture's key; a file that fails to unseal gives no entries.
    // Each entry reads "user: comment".
    QStringList auditComments()
    {
        QStringList list;
        for (const auto& entry : auditfile::parseEntries(
                 auditfile::unseal(readFile("audit"), auditKey()).value_or(QByteArray())))
            list << entry.user + ": " + entry.comment;
        return list;
    }
};

TEST_F(UsersTest, AddWritesARecordThatVerifies)
{
    FormUsers->CurrentUser = "admin";
    add("operator1", "secret123");
    const QByteArray users = readFile("users");
    // A record is the name, a NUL, 8 salt bytes and a 16-byte digest: 9 + 1 + 8 + 16 = 34 bytes,
    // with the digest starting at byte 18.
    ASSERT_EQ(users.size(), 9 + 25);
    EXPECT_EQ(users.first(10), QByteArray("operator1\0", 10));
    const QByteArray salt = users.mid(10, 8);
    EXPECT_EQ(users.mid(18), usersfile::digest(salt, "secret123"));
    for (char byte : salt)
        EXPECT_NE(quint8(byte), 255) << "salt bytes are drawn modulo 255";
    EXPECT_TRUE(FormUsers->VerifyUser("operator1", "secret123"));
    EXPECT_FALSE(FormUsers->VerifyUser("operator1", "secret124"));
    EXPECT_FALSE(FormUsers->VerifyUser("Operator1", "secret123")) << "names compare exactly";
    EXPECT_EQ(messages, QStringList{"User operator1 added successfully."});
    EXPECT_EQ(auditComments(), QStringList{"admin: User operator1 Added To System"});
    // The name box is emptied after a successful add.
    EXPECT_TRUE(FormUsers->EditAddUser->text().isEmpty());
}

// A users file the folder cannot take is told with the file and the reason: Cancel leaves the file and the
// typed boxes as they were, Retry writes it once there is room.
TEST_F(UsersTest, AUsersFileThatCannotBeWrittenSaysWhyAndRetryWritesIt)
{
    // A size limit of 0 makes every write fail with "File too large"; it is held in an optional so
    // the answerer below can lift it.
    std::optional<FileSizeLimit> fullDisk(std::in_place, 0);
    answer = MsgBoxStyle::IDCANCEL;
    add("operator1", "secret123");
    EXPECT_EQ(messages, QStringList{"Cannot write settings file \"" + programFile("users")
                                    + "\". File too large\n\nThe users are kept as they were."});
    EXPECT_TRUE(readFile("users").isEmpty());
    // The typed name is left in its box after Cancel.
    EXPECT_EQ(FormUsers->EditAddUser->text(), "operator1");

    messages.clear();
    // This answerer records nothing; it lifts the limit and asks for a retry, and the add is run
    // again with the boxes still filled.
    TMsgBox::setAnswererForTesting([&](const QString&, const QString&, int) {
        fullDisk.reset(); // room is made
        return MsgBoxStyle::IDRETRY;
    });
    FormUsers->ButtonAddClick();
    EXPECT_TRUE(FormUsers->VerifyUser("operator1", "secret123"));
}

TEST_F(UsersTest, AddAppliesTheNameAndPasswordRules)
{
    // The cases show names of 5 to 15 characters and passwords of 8 to 15 with at least one digit
    // being accepted; password errors come in error boxes.
    const struct {
        QString name;
        QString password;
        QString message; // empty: added
    } cases[] = {
        {"abcd", "passw0rd", "Username must be greater than 5 characters long."},
        {"abcde", "passw0rd", ""},
        {QString(15, 'n'), "passw0rd", ""},
        {QString(16, 'n'), "passw0rd", "Username must be less than 15 characters long."},
        {"abcde", "passw0rd", "Username already exists in database."},
        {"ABCDE", "pass0rd", "Error: Password must be greater than 8 characters long."},
        {"ABCDE", "passwor8", ""},
        {"fifteen", "passwordpasswo5", ""},
        {"sixteen", "passwordpasswor6", "Error: Password must be less than 15 characters long."},
        {"nodigit", "password", "Error: Password must contain at least one numeric character."},
    };
    for (const auto& c : cases) {
        messages.clear();
        const QByteArray before = readFile("users");
        add(c.name, c.password);
        const QString expected = c.message.isEmpty() ? "User " + c.name + " added successfully." : c.message;
        EXPECT_EQ(messages, QStringList{expected}) << c.name.toStdString();
        // The file grows exactly when the user is added.
        EXPECT_EQ(readFile("users").size() > before.size(), c.message.isEmpty()) << c.name.toStdString();
    }

    messages.clear();
    add("retyped", "passw0rd", "passw0rx");
    EXPECT_EQ(messages, QStringList{"The Re-typed password must be the same as the original."});
    EXPECT_EQ(FormUsers->EditAddPassword1->text(), "passw0rd") << "boxes kept";
    // An empty name brings no message, so the count stays at the one from the mismatch.
    add("", "passw0rd");
    EXPECT_EQ(messages.size(), 1) << "an empty box does nothing";
}

TEST_F(UsersTest, RemoveTakesOutOneRecordAndKeepsTheOthersByteForByte)
{
    add("first", "passw0rd1");
    add("middle", "passw0rd2");
    add("last1", "passw0rd3");
    const QByteArray users = readFile("users");
    // "first" and "last1" have five letters, so each record is 5 + 25 bytes; "middle" lies between
    // them.
    const QByteArray first = users.first(5 + 25);
    const QByteArray last = users.last(5 + 25);
    messages.clear();

    // The administrator cannot be removed, even when no admin record exists, and a wrong password
    // is refused; neither changes the file.
    remove("admin", "whatever1");
    remove("middle", "passw0rdX");
    EXPECT_EQ(messages, QStringList({"You cannot remove the Administrator from the system.",
                                     "The username and / or password is invalid."}));
    EXPECT_EQ(readFile("users"), users);

    messages.clear();
    remove("middle", "passw0rd2");
    EXPECT_EQ(readFile("users"), first + last);
    EXPECT_EQ(messages, QStringList{"User middle removed successfully."});
    EXPECT_TRUE(auditComments().endsWith(": User middle Removed From System"));

    remove("first", "passw0rd1");
    remove("last1", "passw0rd3");
    // Removing every user leaves an empty file in place rather than deleting it.
    EXPECT_TRUE(QFile::exists(programFile("users")));
    EXPECT_TRUE(readFile("users").isEmpty());
}

TEST_F(UsersTest, ChangeRewritesTheRecordInPlaceWithoutTheRules)
{
    add("first", "passw0rd1");
    add("second", "passw0rd2");
    const QByteArray before = readFile("users");
    messages.clear();

    change("second", "wrong", "short");
    EXPECT_EQ(messages, QStringList{"The existing username and / or password is invalid."});
    setClockSecond(30);
    // The new password "short" breaks the add rules but is taken, since a change does not apply
    // them.
    change("second", "passw0rd2", "short");
    const QByteArray after = readFile("users");
    ASSERT_EQ(after.size(), before.size());
    // The first record is 30 bytes and "second" with its NUL is 7 more; only the salt and digest
    // after byte 37 change, and the size stays the same.
    EXPECT_EQ(after.first(30 + 7), before.first(30 + 7)) << "the first record and the name stay";
    EXPECT_NE(after.mid(37), before.mid(37));
    EXPECT_TRUE(FormUsers->VerifyUser("second", "short"));
    EXPECT_FALSE(FormUsers->VerifyUser("second", "passw0rd2"));
    EXPECT_EQ(messages.last(), "Password changed successfully.");
    EXPECT_TRUE(auditComments().endsWith(": Changed Password of User second."));
}

TEST_F(UsersTest, ARecordCutShortOrANameWithoutItsEndFindsNothing)
{
    const QByteArray record = usersfile::makeRecord("first", "passw0rd1");
    // The record after "second" has 10 bytes where salt and digest need 24, so that user is not
    // found.
    writeFile("users", record + QByteArray("second\0", 7) + QByteArray(10, 'x'));
    EXPECT_TRUE(FormUsers->VerifyUser("first", "passw0rd1"));
    EXPECT_FALSE(FormUsers->FindUser("second"));
    // A name with no NUL after it is not found either, and neither is any user once the file is
    // gone.
    writeFile("users", record + "third-without-end");
    EXPECT_FALSE(FormUsers->FindUser("third-without-end"));
    QFile::remove(programFile("users"));
    EXPECT_FALSE(FormUsers->FindUser("first"));
}

TEST_F(UsersTest, InitialConfigurationAddsTheAdministratorAndLogsItIn)
{
    bool closedTooEarly = true;
    bool closedAfterwards = false;
    // Runs inside the modal users window opened below: close and reject are refused while no admin
    // exists, and done(0) ends the window if closing still failed so the test cannot hang.
    whenModal([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "User Management - Initial Configuration");
        EXPECT_EQ(FormUsers->EditAddUser->text(), "admin");
        EXPECT_TRUE(FormUsers->EditAddUser->isReadOnly());
        EXPECT_FALSE(FormUsers->ButtonClose->isEnabled());
        dialog.close();
        dialog.reject();
        closedTooEarly = !dialog.isVisible();

        FormUsers->EditAddPassword1->setText("adminpass1");
        FormUsers->EditAddPassword2->setText("adminpass1");
        FormUsers->ButtonAddClick();
        EXPECT_TRUE(FormUsers->ButtonClose->isEnabled());
        FormUsers->ButtonCloseClick();
        closedAfterwards = !dialog.isVisible();
        if (dialog.isVisible())
            dialog.done(0);
    });
    // True opens the window for initial configuration, with the name fixed to admin.
    FormUsers->Open(true);

    EXPECT_FALSE(closedTooEarly) << "no closing before admin exists";
    EXPECT_TRUE(closedAfterwards);
    EXPECT_FALSE(FormUsers->InitialConfiguration);
    EXPECT_EQ(FormUsers->CurrentUser, "admin");
    EXPECT_TRUE(FormUsers->VerifyUser("admin", "adminpass1"));
    EXPECT_EQ(auditComments(), QStringList{"admin: User admin Added To System"});
}

TEST_F(UsersTest, LoginAsAdminShowsTheAdministratorCommandsAndAnotherUserHidesThem)
{
    add("admin", "adminpass1");
    add("operator1", "operpass1");
    const auto adminCommandsShown = [] {
        return FormMain->AddDeleteUsers1->isVisible() && FormMain->ViewAuditTrail1->isVisible()
            && FormMain->N12->isVisible();
    };
    const auto adminCommandsHidden = [] {
        return !FormMain->AddDeleteUsers1->isVisible() && !FormMain->ViewAuditTrail1->isVisible()
            && !FormMain->N12->isVisible();
    };
    // The audit file before any login, to show a refused login adds nothing.
    const QByteArray trail = readFile("audit");

    EXPECT_FALSE(login("admin", "wrongpass1"));
    EXPECT_EQ(readFile("audit"), trail) << "a refused login writes no entry";
    EXPECT_TRUE(FormUsers->CurrentUser.isEmpty());
    EXPECT_TRUE(FormLogin->EditPassword->text().isEmpty());

    EXPECT_TRUE(login("admin", "adminpass1"));
    EXPECT_TRUE(adminCommandsShown());
    EXPECT_TRUE(login("operator1", "operpass1"));
    EXPECT_TRUE(adminCommandsHidden());
    EXPECT_EQ(FormUsers->CurrentUser, "operator1");

    // A verify-only login succeeds only for the user already logged in.
    EXPECT_FALSE(login("admin", "adminpass1", true)) << "re-verifies only the user logged in";
    EXPECT_TRUE(login("operator1", "operpass1", true));
    // The first two entries are the adds of admin and operator1.
    EXPECT_EQ(auditComments().mid(2),
              QStringList({"admin: Logged In", "operator1: Logged In", "operator1: Verified User"}));
}

TEST_F(UsersTest, EnterReleasedInThePasswordBoxLogsIn)
{
    add("operator1", "operpass1");
    FormLogin->EditUser->setText("operator1");
    FormLogin->EditPassword->setText("operpass1");
    // Releasing Return in the password box runs the same login as OK.
    FormLogin->EditPasswordKeyUp(Qt::Key_Return);
    EXPECT_EQ(FormUsers->CurrentUser, "operator1");
}

TEST_F(UsersTest, ClosingTheMainWindowLogsTheUserOut)
{
    FormMain->close();
    // With nobody logged in, closing writes no audit entry and does not even create the file.
    EXPECT_FALSE(QFile::exists(programFile("audit"))) << "nobody logged in";
    FormUsers->CurrentUser = "operator1";
    FormMain->close();
    EXPECT_EQ(auditComments(), QStringList{"operator1: Logged Out"});
}

} // namespace
