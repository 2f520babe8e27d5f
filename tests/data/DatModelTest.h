#pragma once
// Shared set-up of the DAT model tests: the string table and message-box services, boxes answered and
// recorded, a fresh logger-files folder, and no data folder in the settings.

#include "DatBuilder.h"

#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/TDATFile1000.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

struct ShownBox {
    QString text;
    QString caption;
    int flags = 0;
};

class DatModelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QString writeDat(const datbuilder::DatFile& file, const QString& name); // into the temporary folder
    QString folder(const QString& name) const; // a fresh folder under the test's temporary folder
    void setDataFilePath(const QString& path);
    static QByteArray readFile(const QString& path);

    QString loggerFiles;
    std::vector<ShownBox> boxes;

private:
    std::unique_ptr<TLangs> langs_;
    std::unique_ptr<TMsgBox> msgBox_;
};

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
