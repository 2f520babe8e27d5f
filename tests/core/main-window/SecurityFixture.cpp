/*
 * Builds the security tests on top of the main window fixture. SetUp pins the locale to UK
 * English, writes a "[Security]" section into Kestrum.ini, fixes the program clock and creates the
 * password, users, login and audit forms. TearDown deletes those forms in reverse order, resets
 * the clock hook and puts the locale back to C. The file helpers work inside the program folder
 * through programFile. whenModal hands the next modal dialog to the modal driver.
 */
#include "SecurityFixture.h"

#include "ModalDriver.h"
#include "kestrum/core/forms/TFormAudit.h"
#include "kestrum/core/forms/TFormLogin.h"
#include "kestrum/core/forms/TFormPassword.h"
#include "kestrum/core/forms/TFormUsers.h"
#include "platform/DayTime.h"

#include <QDialog>
#include <QFile>
#include <QLocale>

namespace {

// Takes the pointer by reference so the shared form pointer is left null after the delete rather
// than dangling.
template <class Form>
void deleteForm(Form*& form)
{
    delete form;
    form = nullptr;
}

} // namespace

void SecurityFixture::SetUp()
{
    // Set before the base SetUp so everything it creates already formats with the UK English
    // defaults.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    MainWindowFixture::SetUp();
    writeSecuritySettings();
    // The clock is pinned before the forms are built, so anything they read from the clock while
    // constructing sees 14:07:09.
    setClockSecond(9);
    FormPassword = new TFormPassword;
    FormUsers = new TFormUsers;
    FormLogin = new TFormLogin;
    FormAudit = new TFormAudit;
}

void SecurityFixture::TearDown()
{
    deleteForm(FormAudit);
    deleteForm(FormLogin);
    deleteForm(FormUsers);
    deleteForm(FormPassword);
    platform::setClockForTesting({});
    MainWindowFixture::TearDown();
    QLocale::setDefault(QLocale::c());
}

void SecurityFixture::writeSecuritySettings(const QString& defaultPassword, const QString& auditKey)
{
    // Lines end in CRLF. An empty argument omits its key, so writeSecuritySettings("", key) writes
    // no DefaultProtectionPassword line.
    QByteArray ini = "[Security]\r\n";
    if (!defaultPassword.isEmpty())
        ini += "DefaultProtectionPassword=" + defaultPassword.toLatin1() + "\r\n";
    if (!auditKey.isEmpty())
        ini += "AuditKey=" + auditKey.toLatin1() + "\r\n";
    writeFile("Kestrum.ini", ini);
}

void SecurityFixture::setClockSecond(int second)
{
    platform::setClockForTesting([second] { return platform::encodeDateTime({2024, 3, 5, 14, 7, second, 0}); });
}

QByteArray SecurityFixture::readFile(const QString& name)
{
    QFile file(programFile(name));
    // A missing or unreadable file gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SecurityFixture::writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(programFile(name));
    // On failure this ASSERT returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void SecurityFixture::whenModal(const std::function<void(QDialog&)>& act)
{
    testing_env::driveNextModal<QDialog>(act);
}
