#pragma once
// Shared by every test program: main() makes an offscreen QApplication, points the settings store and the
// XDG folders at a fresh temporary folder for this process, and runs the tests.

#include <QString>

namespace testing_env {

QString tempDir();                           // this process's scratch folder
QString fixturePath(const QString& name);    // a file under tests/fixtures
QString writeTempFile(const QString& name, const QByteArray& bytes); // into tempDir(), returns its path

} // namespace testing_env
