/*
 * Tests turning form masks into Qt input masks and reading a masked edit's text. In the
 * conversion, unescaped 9 and 0 swap, the middle field is dropped and the blank character is kept.
 * When the text is read back, blanks appear as zeros and literals stay in place.
 */
#include "platform/ui/EditMask.h"

#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(EditMaskTest, FormMasksBecomeQtMasksWithTheDigitsSwapped)
{
    // The default locale is fixed to C so the results do not depend on the machine's locale.
    QLocale::setDefault(QLocale::c());
    const struct {
        const char* form;
        const char* qt;
    } cases[] = {
        {"99:99:99;1;0", "00:00:00;0"},
        {"\\0\\0:\\0\\0:\\09.99;1;0", "\\0\\0:\\0\\0:\\00.00;0"},
        {"99:\\0\\0:\\0\\0;1;0", "00:\\0\\0:\\0\\0;0"},
        {"00/00;1;_", "99/99;_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ui::qtInputMask(QString::fromLatin1(c.form)), c.qt) << c.form;
}

// Typed zeros and unfilled places read alike, as '0', and every character keeps its position.
TEST(EditMaskTest, TheTextKeepsItsLiteralsAndShowsBlanksAsZeros)
{
    QLocale::setDefault(QLocale::c());
    QLineEdit edit;
    platform::ui::setEditMask(&edit, u"99:99:99;1;0");
    edit.setText("00:10:00");
    EXPECT_EQ(platform::ui::maskedText(&edit), "00:10:00");
    edit.clear();
    EXPECT_EQ(platform::ui::maskedText(&edit), "00:00:00");

    platform::ui::setEditMask(&edit, u"\\0\\0:\\0\\0:\\09.9;1;0");
    edit.setText("00:00:05.5");
    const QString text = platform::ui::maskedText(&edit);
    EXPECT_EQ(text, "00:00:05.5");
    // Index 7 is the last digit of the seconds and index 9 is the tenths, so the literals at 2, 5
    // and 8 kept their places.
    EXPECT_EQ(text.at(7), u'5');
    EXPECT_EQ(text.at(9), u'5');
}

} // namespace
