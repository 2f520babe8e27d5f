/*
 * Tests that setting a radio group's index acts like a user's click and emits itemIndexChanged
 * once for each real change. An index past the end is taken as the last item, and a negative index
 * clears the check. It also tests that the items fill the columns from top to bottom.
 */
#include "platform/ui/RadioGroup.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::ui::RadioGroup;

TEST(RadioGroup, SettingTheIndexClicksLikeAUser)
{
    RadioGroup group("Units");
    group.setItems({"Celsius", "Fahrenheit", "Kelvin"});
    QSignalSpy clicks(&group, &RadioGroup::itemIndexChanged);
    EXPECT_EQ(group.itemIndex(), -1);

    group.setItemIndex(1);
    EXPECT_TRUE(group.button(1)->isChecked());
    // Setting the same index again emits nothing, which is why three signals are counted below and
    // not four.
    group.setItemIndex(1);
    group.setItemIndex(7); // past the end: the last item
    EXPECT_EQ(group.itemIndex(), 2);
    group.button(0)->click(); // as a user
    EXPECT_EQ(group.itemIndex(), 0);
    ASSERT_EQ(clicks.size(), 3);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[1][0].toInt(), 2);
    EXPECT_EQ(clicks[2][0].toInt(), 0);

    // Clearing the check emits nothing, but setting 0 afterwards counts as a change.
    group.setItemIndex(-5); // none checked, and no click
    EXPECT_EQ(group.itemIndex(), -1);
    for (int i = 0; i < group.count(); ++i)
        EXPECT_FALSE(group.button(i)->isChecked());
    EXPECT_EQ(clicks.size(), 3);
    group.setItemIndex(0);
    EXPECT_EQ(clicks.size(), 4);
}

TEST(RadioGroup, ItemsFillColumnsTopToBottom)
{
    RadioGroup group;
    group.setItems({"a", "b", "c", "d", "e"});
    group.setItemIndex(4);
    // Five items in two columns need three rows, so items 0 to 2 fill column 0 and item 3 starts
    // column 1 at row 0.
    group.setColumns(2);
    auto* layout = static_cast<QGridLayout*>(group.layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(group.button(3)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
    // Laying the items out again keeps the checked item.
    EXPECT_EQ(group.itemIndex(), 4);

    group.setItems({"x", "y"});
    // New items clear the index and replace the old buttons in the layout.
    EXPECT_EQ(group.itemIndex(), -1);
    EXPECT_EQ(group.items(), (QStringList{"x", "y"}));
    EXPECT_EQ(layout->count(), 2);
}
