// Exit handlers of controls and panels, as the focus moves between controls of a window and to other windows.

#include "platform/ui/FocusExit.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class FocusExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        auto* inside = new QVBoxLayout(panel);
        inside->addWidget(first);
        inside->addWidget(second);
        layout->addWidget(panel);
        layout->addWidget(outside);
        layout->addWidget(button);
        layout->addWidget(cancel);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        record(first, "first");
        record(second, "second");
        record(panel, "panel");
        record(outside, "outside");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        exits.clear();
    }

    void record(QWidget* control, const QString& name)
    {
        platform::ui::onExit(control, &window, [this, name] {
            exits << name;
            if (name == refusing)
                refusingControl()->setFocus();
        });
    }

    QWidget* refusingControl() { return refusing == "first" ? first : second; }

    QWidget window;
    QWidget* panel = new QWidget(&window);
    QLineEdit* first = new QLineEdit(panel);
    QLineEdit* second = new QLineEdit(panel);
    QLineEdit* outside = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    QPushButton* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    int clicks = 0;
    QStringList exits;
    QString refusing; // the control whose handler puts the focus back
};

TEST_F(FocusExitTest, LeavingAControlAndItsPanelRunsTheInnermostFirst)
{
    second->setFocus();
    EXPECT_EQ(exits, QStringList{"first"}) << "the focus stays within the panel";
    outside->setFocus();
    EXPECT_EQ(exits, QStringList({"first", "second", "panel"}));
    first->setFocus();
    EXPECT_EQ(exits, QStringList({"first", "second", "panel", "outside"}));
}

TEST_F(FocusExitTest, AHandlerThatPutsTheFocusBackEndsTheExit)
{
    refusing = "first";
    outside->setFocus();
    EXPECT_EQ(exits, QStringList{"first"}) << "neither the panel nor the focus back starts another exit";
    EXPECT_EQ(QApplication::focusWidget(), first);
}

// The button a refused exit kept the focus from does not act; once the entry is accepted it does.
TEST_F(FocusExitTest, AClickWhoseExitIsRefusedDoesNotPressTheButton)
{
    refusing = "first";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(exits, QStringList{"first"});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(QApplication::focusWidget(), first);

    outside->setFocus(); // refused by the keyboard: no press of a later click is dropped for it
    QCoreApplication::processEvents();
    refusing.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), button);
}

// Cancel clicked while the entry is refused: the check runs once and Cancel then acts, once. Only the left
// button clicks it, and a Tab onto it is an exit like any other.
TEST_F(FocusExitTest, AButtonThatActsDespiteARefusalIsClickedAfterIt)
{
    platform::ui::actsDespiteRefusedExits({cancel});
    int cancels = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&cancels] { ++cancels; });
    refusing = "first";

    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(testing_env::spinUntil([&cancels] { return cancels > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(exits, QStringList{"first"});

    QTest::mouseClick(cancel, Qt::RightButton);
    cancel->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(FocusExitTest, AnotherWindowTakingTheFocusAndGivingItBackIsNoExit)
{
    QWidget box;
    auto* answer = new QLineEdit(&box);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    answer->setFocus();
    box.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(exits.isEmpty());
}

// Enter in a box clicks the dialog's default button without leaving the box: the box's exit runs first, and
// a refused entry keeps the button from acting.
TEST(FocusExitAtEnter, TheDefaultButtonActsOnTheEntryItsExitTook)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        QDialog dialog;
        auto* box = new QLineEdit(&dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(box);
        layout->addWidget(ok);
        ok->setDefault(true);
        QString taken;
        platform::ui::onExit(box, &dialog, [&] {
            if (refused)
                box->setFocus();
            else
                taken = box->text();
        });
        QStringList actedOn;
        QObject::connect(ok, &QPushButton::clicked, [&] { actedOn << taken; });
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("100"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(actedOn, refused ? QStringList() : QStringList{"100"});
        EXPECT_EQ(QApplication::focusWidget(), refused ? static_cast<QWidget*>(box) : ok);
    }
}

} // namespace
