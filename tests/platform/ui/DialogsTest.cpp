/*
 * Tests the dialog helpers through answerers installed for tests. Each helper builds a
 * DialogRequest and returns the answerer's DialogAnswer instead of showing a dialog, and
 * choosePrinter lets a printer answerer fill in or refuse the printer. The fixture clears both
 * answerers after each test so that none carries over into the next.
 */
#include "platform/ui/Dialogs.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace platform::ui;

class DialogsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setDialogAnswererForTesting({});
        setPrinterAnswererForTesting({});
    }
};

TEST_F(DialogsTest, AnswererSeesTheRequestAndItsAnswerComesBack)
{
    DialogRequest seen;
    setDialogAnswererForTesting([&](const DialogRequest& request) {
        seen = request;
        // The answer's path is returned by the helper, and its last field comes back as the chosen
        // filter index.
        return DialogAnswer{true, "/tmp/x.dss", {}, 1};
    });
    int filterIndex = 0;
    const QString path = getSaveFileName(nullptr, "Save Setup", "/data", "Untitled.dss",
                                         "Setup (*.dss);;All (*)", "dss", &filterIndex);
    EXPECT_EQ(path, "/tmp/x.dss");
    EXPECT_EQ(filterIndex, 1);
    EXPECT_EQ(seen.kind, DialogRequest::SaveFile);
    EXPECT_EQ(seen.folder, "/data");
    EXPECT_EQ(seen.fileName, "Untitled.dss");
    EXPECT_EQ(seen.defaultSuffix, "dss");
}

TEST_F(DialogsTest, CancelGivesEmptyAnswers)
{
    // A default-constructed DialogAnswer acts as a cancelled dialog, giving empty paths and an
    // invalid colour.
    setDialogAnswererForTesting([](const DialogRequest&) { return DialogAnswer{}; });
    EXPECT_TRUE(getOpenFileName(nullptr, "Open", "/", "*").isEmpty());
    EXPECT_TRUE(getExistingDirectory(nullptr, "Folder", "/").isEmpty());
    EXPECT_FALSE(getColour(nullptr, Qt::red).isValid());
}

TEST_F(DialogsTest, PrinterInTestsWritesAPdf)
{
    const QString pdf = testing_env::tempDir() + "/print.pdf";
    setPrinterAnswererForTesting([&](QPrinter& printer) {
        printer.setOutputFileName(pdf);
        return true;
    });
    // The title given to choosePrinter becomes the printer's document name.
    auto printer = choosePrinter(nullptr, "Kestrum");
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->docName(), "Kestrum");
    {
        QPainter painter(printer.get());
        painter.drawText(100, 100, "Page 1");
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));

    setPrinterAnswererForTesting([](QPrinter&) { return false; });
    // An answerer returning false makes choosePrinter return no printer.
    EXPECT_FALSE(choosePrinter(nullptr, "Kestrum"));
}
