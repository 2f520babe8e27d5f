/*
 * Tests that onClick handlers run on each change of a check box's state, whether code or a click
 * changes it, and on a radio button only when it becomes checked.
 */
#include "platform/ui/ClickHandler.h"

#include <gtest/gtest.h>

using platform::ui::onClick;

namespace {

struct Form : QObject {
    int clicks = 0;
    void CheckBoxClick() { ++clicks; }
};

} // namespace

TEST(ClickHandler, CheckBoxHandlerRunsWhenCodeOrUserChangesIt)
{
    QCheckBox box;
    Form form;
    // The handler here is a member function of the receiver; the radio test below passes a lambda
    // instead.
    onClick(&box, &form, &Form::CheckBoxClick);
    box.setChecked(true);
    EXPECT_EQ(form.clicks, 1);
    box.setChecked(true); // no change, no click
    EXPECT_EQ(form.clicks, 1);
    box.setChecked(false);
    EXPECT_EQ(form.clicks, 2);
    box.click(); // as a user
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(form.clicks, 3);
}

TEST(ClickHandler, RadioButtonHandlerRunsWhenItBecomesChecked)
{
    QWidget parent;
    QRadioButton first(&parent), second(&parent);
    int firstClicks = 0, secondClicks = 0;
    onClick(&first, &parent, [&] { ++firstClicks; });
    onClick(&second, &parent, [&] { ++secondClicks; });
    first.setChecked(true);
    second.setChecked(true); // takes the check from first without running first's handler
    EXPECT_FALSE(first.isChecked());
    // Each handler ran once, for becoming checked; losing the check ran nothing.
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 1);
    first.click(); // as a user
    EXPECT_EQ(firstClicks, 2);
    EXPECT_EQ(secondClicks, 1);
}
