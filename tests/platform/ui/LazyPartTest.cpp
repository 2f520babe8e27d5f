#include "platform/ui/LazyPart.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using platform::ui::LazyPart;

namespace {

// A window as the program's windows are made: a button, two tables made when needed, a button after them.
class WindowWithTable : public QWidget {
public:
    explicit WindowWithTable(bool polishFirst = false)
    {
        auto* layout = new QVBoxLayout(this);
        before = new QPushButton("Before", this);
        layout->addWidget(before);
        if (polishFirst)
            ensurePolished();
        table.makeWhenNeeded(this, [this, layout] {
            ++made;
            auto* view = new QTableView(this);
            layout->insertWidget(1, view);
            return view;
        });
        list.makeWhenNeeded(this, [this, layout] {
            ++made;
            auto* view = new QTableView(this);
            layout->insertWidget(2, view);
            return view;
        });
        after = new QPushButton("After", this);
        layout->addWidget(after);
        resize(300, 300);
    }

    QPushButton* before;
    LazyPart<QTableView> table;
    LazyPart<QTableView> list;
    QPushButton* after;
    int made = 0;
};

// Notes whether the table was there, laid out, when the window first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(WindowWithTable& window)
        : window_(window)
    {
        window.installEventFilter(this);
    }
    bool tableMadeAndPlaced = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            tableMadeAndPlaced = window_.table.isMade() && window_.table->isVisible()
                                 && window_.table->geometry().top() > window_.before->geometry().bottom()
                                 && window_.table->height() > 50;
        }
        return false;
    }

private:
    WindowWithTable& window_;
    bool painted_ = false;
};

std::vector<QWidget*> tabStops(QWidget* window)
{
    std::vector<QWidget*> stops;
    for (QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain())
        if (widget->focusPolicy() & Qt::TabFocus)
            stops.push_back(widget);
    return stops;
}

} // namespace

// The parts wait for the window's first show, not only for the event loop, and are there, visible and laid
// out in their place, at its first paint; they are made once.
TEST(LazyPart, IsMadeWhenTheWindowIsFirstShownAndInPlaceAtItsFirstPaint)
{
    WindowWithTable window;
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.table.isMade());
    EXPECT_EQ(window.made, 0);
    EXPECT_TRUE(window.before->testAttribute(Qt::WA_WState_Polished)) << "the other widgets are polished as usual";
    FirstPaint paint(window);
    window.show();
    EXPECT_TRUE(window.table.isMade());
    QCoreApplication::processEvents();
    EXPECT_TRUE(paint.tableMadeAndPlaced);
    window.hide();
    window.show();
    EXPECT_EQ(window.made, 2);
}

// Code that uses a part before the window is shown gets the window's parts made (a part asked for after that
// still waits for the show); a window polished before its parts were asked for makes them at once (no polish
// would come to make them later).
TEST(LazyPart, IsMadeAtOnceWhenUsedOrWhenTheWindowIsAlreadyPolished)
{
    WindowWithTable used;
    used.list->setWordWrap(false);
    EXPECT_TRUE(used.table.isMade());
    QTableView* view = used.table;
    EXPECT_EQ(view->parentWidget(), &used);
    EXPECT_EQ(used.made, 2);
    LazyPart<QTableView> later;
    later.makeWhenNeeded(&used, [&used] { return new QTableView(&used); });
    EXPECT_FALSE(later.isMade());
    used.show();
    EXPECT_TRUE(later.isMade());

    WindowWithTable polished(true);
    EXPECT_TRUE(polished.table.isMade());
}

// Tab goes from the button before the parts through the parts in their order and on to the button after
// them, as if the parts had been made with the rest of the window.
TEST(LazyPart, KeepsItsPlaceInTheTabOrder)
{
    WindowWithTable window;
    window.show();
    EXPECT_EQ(tabStops(&window), (std::vector<QWidget*>{window.before, window.table.get(), window.list.get(), window.after}));
}
