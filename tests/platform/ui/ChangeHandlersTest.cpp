/*
 * Tests that a combo box's handler runs only for a choice made through chooseItem and not for an
 * index set by code, while a line edit's handler runs on every text change. It also tests that a
 * check box shows its grayed third state only while that state is allowed.
 */
#include "platform/ui/ChangeHandlers.h"
#include "platform/ui/GrayedCheckBox.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(ChangeHandlers, AListRunsItsHandlerOnAUsersChoiceOnlyAnEditOnEveryChange)
{
    QWidget context;
    QComboBox list;
    list.addItems({"A", "B", "C"});
    QLineEdit edit;
    int choices = 0, changes = 0;
    onUserChoice(&list, &context, [&] { ++choices; });
    onChange(&edit, &context, [&] { ++changes; });

    list.setCurrentIndex(1);
    EXPECT_EQ(choices, 0) << "an item set by code is no choice";
    // chooseItem stands for a user's choice: it moves the index and runs the handler.
    chooseItem(&list, 2);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(list.currentIndex(), 2);

    edit.setText("by code");
    QTest::keyClicks(&edit, "xy");
    // One change set by code plus one per typed character gives 1 + 2 = 3.
    EXPECT_EQ(changes, 3);
}

TEST(GrayedCheckBox, ShowsTheGrayedStateOnlyWhileAllowed)
{
    GrayedCheckBox box;
    box.showState(Qt::PartiallyChecked);
    // Without allowGrayed, a partial state is shown as unchecked.
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    EXPECT_FALSE(box.allowGrayed());

    box.setAllowGrayed(true);
    box.showState(Qt::PartiallyChecked);
    EXPECT_TRUE(box.isGrayed());
    box.click(); // a user's click on a grayed box checks it
    EXPECT_EQ(box.checkState(), Qt::Checked);
    // From checked, one click unchecks and the next grays the box again, so the cycle is checked,
    // unchecked, grayed.
    box.click();
    box.click();
    EXPECT_TRUE(box.isGrayed()) << "unchecked, then grayed again";

    box.setAllowGrayed(false);
    box.showState(Qt::Checked);
    box.click();
    box.click();
    EXPECT_EQ(box.checkState(), Qt::Checked) << "without the third state clicks only toggle";
}
