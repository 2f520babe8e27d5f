/*
 * Checks that a SpinEdit clamps typed entries into its range, with or without a suffix, and that
 * equal limits given to setLimits set no range at all.
 */
#include "platform/ui/SpinEdit.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using platform::ui::SpinEdit;

namespace {

// The whole text is selected first so the typed keys replace it rather than add to it, and Return
// commits the entry before the value is read.
int typed(SpinEdit& spin, const QString& text)
{
    spin.findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(&spin, text);
    QTest::keyClick(&spin, Qt::Key_Return);
    return spin.value();
}

} // namespace

TEST(SpinEdit, TypedValuesAreClampedToTheRange)
{
    SpinEdit spin;
    spin.setRange(1, 60);
    spin.setValue(10);
    const struct {
        const char* text;
        int value;
    } cases[] = {{"25", 25}, {"600", 60}, {"0", 1}, {"-40", 1}, {"99999999999", 60}};
    for (const auto& c : cases)
        EXPECT_EQ(typed(spin, c.text), c.value) << c.text;
    EXPECT_EQ(spin.text(), "60");

    spin.setSuffix(" s");
    EXPECT_EQ(typed(spin, "75"), 60);
    EXPECT_EQ(spin.text(), "60 s");
}

TEST(SpinEdit, EqualLimitsLeaveTheValueUnlimited)
{
    SpinEdit spin;
    spin.setLimits(0, 0);
    EXPECT_EQ(typed(spin, "123456"), 123456);
    EXPECT_EQ(typed(spin, "-7"), -7);
    spin.setLimits(0, 10);
    // Narrowing the limits to 0..10 pulls the -7 left by the last entry up to 0.
    EXPECT_EQ(spin.value(), 0);
    EXPECT_EQ(typed(spin, "11"), 10);
}
