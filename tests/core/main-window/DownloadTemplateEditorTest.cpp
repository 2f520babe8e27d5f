// The download file-name template editor of the Preferences dialog: its limits, its two boxes, and the
// template taken from and given back to the download window.

#include "SecurityFixture.h"
#include "kestrum/core/forms/TFormPrefs.h"
#include "kestrum/link/forms/TFormDownload.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>

namespace {

// The texts the dialog raises: a missing counter warning on OK, too many elements, and a second
// counter. The tests compare them with the fixture's recorded messages.
const QString Text341 = "Warning: You have chosen an Automatic Download Filename that does not contain a file counter. There is a risk that Kestrum will overwrite this file without warning during an automated download.";
const QString Text342 = "You are attempting to exceed the maximum number of elements in the Automatic Download Filename.";
const QString Text352 = "You may not insert more than one counter into the Automatic Download Filename.";

class DownloadTemplateEditorTest : public SecurityFixture {
protected:
    // A dialog showing the stored template.
    std::unique_ptr<TFormPrefs> showTemplate(const QByteArray& codes)
    {
        // The stored template is 20 bytes of element codes, and a shorter one is padded with zero
        // bytes. The dialog is created afterwards, so it reads the template from DLFileName.
        FormDownload->DLFileName = codes.leftJustified(20, '\0');
        auto prefs = std::make_unique<TFormPrefs>();
        prefs->show();
        return prefs;
    }

    static void add(TFormPrefs& prefs, int code)
    {
        // Element codes start at 1 and combo rows start at 0, so code 4 chooses row 3, "Hyphen".
        prefs.ComboBoxElement->setCurrentIndex(code - 1);
        prefs.SpeedButtonAddClick();
    }
};

TEST_F(DownloadTemplateEditorTest, EachElementShowsItsSymbolAndSample)
{
    // Each case gives the codes, the expected format text and the expected sample name. An empty
    // template yields an empty format and a sample of just ".dat".
    const struct {
        QByteArray codes;
        const char* format;
        const char* sample;
    } cases[] = {
        {QByteArray("\x01\x04\x14"), "<\"auto\">-<nnn>", "auto-001.dat"},
        {QByteArray("\x09\x0a\x0b\x0c\x0d\x0e"), "<secs><mins><hrs><days><mnths><yrs>", "09071405032024.dat"},
        {QByteArray("\x02\x03\x05\x06\x07\x08"), "<\"on\"><\"at\">_#()", "onat_#().dat"},
        {QByteArray("\x0f\x10\x11"), "<Name><ssss><K0yyww-ssss>", "Main Door9999K19701-9999.dat"},
        {QByteArray("\x12\x13\x15\x16"), "<n><nn><nnnn><nnnnn>", "101000100001.dat"},
        {QByteArray("\x17\x01\xc8"), "<\"auto\">", "auto.dat"},
        {QByteArray(), "", ".dat"},
    };
    for (const auto& c : cases) {
        const auto prefs = showTemplate(c.codes);
        // The codes are printed in hex so that a failure names its case.
        EXPECT_EQ(prefs->EditFormat->text(), c.format) << c.codes.toHex().toStdString();
        EXPECT_EQ(prefs->EditSample->text(), c.sample) << c.codes.toHex().toStdString();
    }
}

TEST_F(DownloadTemplateEditorTest, TheListNamesEveryElementAndItsCounters)
{
    const auto prefs = showTemplate({});
    // There are 22 rows, matching element codes 1 to 22.
    ASSERT_EQ(prefs->ComboBoxElement->count(), 22);
    EXPECT_EQ(prefs->ComboBoxElement->itemText(0), "\"auto\"");
    EXPECT_EQ(prefs->ComboBoxElement->itemText(3), "Hyphen");
    EXPECT_EQ(prefs->ComboBoxElement->itemText(16), "Long Serial No");
    EXPECT_EQ(prefs->ComboBoxElement->itemText(17), "count(1 digit)");
    EXPECT_EQ(prefs->ComboBoxElement->itemText(21), "count(5 digits)");
}

TEST_F(DownloadTemplateEditorTest, NineteenElementsAndOneCounterAtMost)
{
    auto prefs = showTemplate({});
    // Nineteen hyphens are accepted with no message. A twentieth element is refused with Text342,
    // and the format keeps 19 hyphens.
    for (int i = 0; i < 19; ++i)
        add(*prefs, 4);
    EXPECT_TRUE(messages.isEmpty());
    add(*prefs, 5);
    EXPECT_EQ(messages, QStringList{Text342});
    EXPECT_EQ(prefs->EditFormat->text(), QString(19, '-'));

    // A template that already holds the 0x14 counter, shown as "<nnn>", refuses code 22 with
    // Text352. After Back removes the counter, code 22 is accepted and shows "<nnnnn>".
    prefs = showTemplate("\x14");
    messages.clear();
    add(*prefs, 22);
    EXPECT_EQ(messages, QStringList{Text352});
    EXPECT_EQ(prefs->EditFormat->text(), "<nnn>");
    prefs->SpeedButtonBackClick();
    add(*prefs, 22);
    EXPECT_EQ(prefs->EditFormat->text(), "<nnnnn>");
}

TEST_F(DownloadTemplateEditorTest, RemoveOnEmptyAndAddWithNothingChosenChangeNothing)
{
    const auto prefs = showTemplate("\x04");
    // The second Back works on an empty template and changes nothing. Adding with no row chosen
    // (index -1) is also ignored without a message.
    prefs->SpeedButtonBackClick();
    prefs->SpeedButtonBackClick();
    EXPECT_EQ(prefs->EditSample->text(), ".dat");
    prefs->ComboBoxElement->setCurrentIndex(-1);
    prefs->SpeedButtonAddClick();
    EXPECT_EQ(prefs->EditFormat->text(), "");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DownloadTemplateEditorTest, OkGivesTheTemplateBackAndCancelKeepsTheStoredOne)
{
    // Cancel leaves DLFileName untouched even though an element was removed in the dialog.
    auto prefs = showTemplate("\x01\x04\x14");
    prefs->SpeedButtonBackClick();
    prefs->ButtonCancelClick();
    EXPECT_EQ(FormDownload->DLFileName, QByteArray("\x01\x04\x14").leftJustified(20, '\0'));

    prefs = showTemplate("\x01\x04\x14");
    prefs->SpeedButtonBackClick();
    // OK stores the edited template, padded back to 20 bytes, even after warning that it has no
    // counter.
    prefs->ButtonOKClick();
    EXPECT_EQ(messages, QStringList{Text341});
    EXPECT_EQ(FormDownload->DLFileName, QByteArray("\x01\x04").leftJustified(20, '\0')) << "stored all the same";
}

TEST_F(DownloadTemplateEditorTest, AStoredTemplateWithoutItsEndTakesNineteenElements)
{
    // A template of 20 non-zero bytes shows only 19 elements and counts as full. OK then writes
    // those 19 followed by a terminating zero byte.
    auto prefs = showTemplate(QByteArray(20, '\x05'));
    EXPECT_EQ(prefs->EditFormat->text(), QString(19, '_'));
    add(*prefs, 4);
    EXPECT_EQ(messages, QStringList{Text342});
    messages.clear();
    prefs->ButtonOKClick();
    EXPECT_EQ(FormDownload->DLFileName, QByteArray(19, '\x05') + QByteArray(1, '\0'));
}

} // namespace
