#include "platform/ui/TabPage.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::ui::addTabPage;

// A first page added before its window is shown is laid out when the window is shown, and goes on following
// its layout afterwards.
TEST(TabPage, APageAddedBeforeTheWindowIsShownIsLaidOutWhenItIs)
{
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    (new QVBoxLayout(&window))->addWidget(tabs);
    auto* page = new QWidget;
    auto* first = new QPushButton("First", page);
    auto* second = new QPushButton("Second", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(first);
    layout->addWidget(second);
    EXPECT_EQ(addTabPage(tabs, page, "Page"), 0);
    EXPECT_EQ(addTabPage(tabs, new QWidget, "Other"), 1);
    EXPECT_EQ(tabs->currentWidget(), page);
    EXPECT_TRUE(layout->isEnabled());

    window.resize(300, 300);
    window.show();
    EXPECT_TRUE(first->isVisible());
    EXPECT_GT(second->geometry().top(), first->geometry().bottom());
    EXPECT_GT(first->width(), 200);

    auto* third = new QPushButton("Third", page);
    layout->addWidget(third);
    QCoreApplication::processEvents();
    EXPECT_TRUE(third->isVisible());
    EXPECT_GT(third->geometry().top(), second->geometry().bottom());
}
