/*
 * Tests that once MnemonicPrecedence is installed, Alt with a letter goes to a visible, enabled
 * control of the window before the menu bar. C clicks Configure instead of opening the Contact
 * menu, and P is shared by two controls. The menu opens only when no control carries the letter. A
 * label counts through its buddy, so disabling the buddy takes the label out.
 */
#include "platform/ui/MnemonicPrecedence.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window whose menu bar and controls share letters, as the main window's wizard steps do.
class MnemonicPrecedenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The "&Contact" menu shares C with the Configure button.
        menu = window.menuBar()->addMenu("&Contact");
        menu->addAction("&Direct");
        auto* central = new QWidget(&window);
        auto* layout = new QVBoxLayout(central);
        configure = new QPushButton("&Configure Communications...", central);
        // The label's P leads to its buddy, the phone box, and it shares P with the Prev button.
        phoneLabel = new QLabel("&Phone No.:", central);
        phone = new QLineEdit(central);
        phoneLabel->setBuddy(phone);
        prev = new QPushButton("<< &Prev", central);
        for (QWidget* control : std::initializer_list<QWidget*>{configure, phoneLabel, phone, prev})
            layout->addWidget(control);
        window.setCentralWidget(central);
        platform::ui::MnemonicPrecedence::install(&window);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QObject::connect(configure, &QPushButton::clicked, [this] { ++configureClicks; });
        QObject::connect(prev, &QPushButton::clicked, [this] { ++prevClicks; });
    }

    void press(Qt::Key key)
    {
        // Sends the key to the focused widget, or to the window when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key, Qt::AltModifier);
    }

    QMainWindow window;
    QMenu* menu = nullptr;
    QPushButton* configure = nullptr;
    QLabel* phoneLabel = nullptr;
    QLineEdit* phone = nullptr;
    QPushButton* prev = nullptr;
    int configureClicks = 0;
    int prevClicks = 0;
};

TEST_F(MnemonicPrecedenceTest, TheWindowsControlsComeBeforeItsMenuBar)
{
    // A button's click is animated: it comes from the event loop.
    press(Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([this] { return configureClicks == 1; }));
    EXPECT_FALSE(menu->isVisible());

    press(Qt::Key_P);
    EXPECT_TRUE(phone->hasFocus()) << "two controls carry P: the toolkit's own cycling applies";
    // Disabling the phone box takes its label out, which leaves Prev as the only control carrying
    // P.
    phone->setEnabled(false);
    press(Qt::Key_P);
    EXPECT_TRUE(QTest::qWaitFor([this] { return prevClicks == 1; })) << "a label whose box is disabled no longer counts";

    configure->hide();
    press(Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([this] { return menu->isVisible(); })) << "no control carries C: the menu opens";
    EXPECT_EQ(configureClicks, 1);
    // Closes the menu so it is not left open after the test.
    menu->close();
}

} // namespace
