#pragma once
// The main window's fixture with the settings lock, user management, login and audit windows made as the
// start-up makes them, "Kestrum.ini" in the program folder, a pinned clock and a helper that answers the next
// modal window.

#include "MainWindowFixture.h"

#include <QByteArray>
#include <functional>

class QDialog;

class SecurityFixture : public MainWindowFixture {
protected:
    static constexpr const char* AuditKeyHex = "000102030405060708090a0b0c0d0e0f";

    void SetUp() override;
    void TearDown() override;

    // Kestrum.ini with the default password and the audit key given; an empty value leaves the key out.
    static void writeSecuritySettings(const QString& defaultPassword = "9081726",
                                      const QString& auditKey = AuditKeyHex);
    static QByteArray auditKey() { return QByteArray::fromHex(AuditKeyHex); }
    // The program's clock stands at 14:07:<second> on 5 March 2024.
    static void setClockSecond(int second);

    static QByteArray readFile(const QString& name); // a file of the program folder; empty when missing
    static void writeFile(const QString& name, const QByteArray& bytes);

    // Runs act on the next modal window once it is up.
    static void whenModal(const std::function<void(QDialog&)>& act);
};
