#include "platform/ui/LazyPart.h"

#include <QEvent>

namespace platform::ui {
namespace {

// Widgets join the end of their window's focus chain as they are made: a widget made now would take focus by
// Tab after the last one there that takes focus by Tab, if any.
QWidget* lastTabStop(QWidget* widget)
{
    QWidget* window = widget->window();
    for (QWidget* candidate = window->previousInFocusChain(); candidate && candidate != window;
         candidate = candidate->previousInFocusChain())
        if (candidate->focusPolicy() & Qt::TabFocus)
            return candidate;
    return nullptr;
}

} // namespace

std::shared_ptr<LazyParts::Part> LazyParts::add(QWidget* window, std::function<QWidget*()> make)
{
    auto* parts = window->findChild<LazyParts*>(QString(), Qt::FindDirectChildrenOnly);
    if (!parts)
        parts = new LazyParts(window);
    auto part = std::make_shared<Part>(Part{std::move(make), lastTabStop(window), parts, nullptr, false});
    parts->parts_.push_back(part);
    if (window->testAttribute(Qt::WA_WState_Polished))
        parts->makeAll();
    else
        window->installEventFilter(parts); // once only, however many parts wait
    return part;
}

void LazyParts::make(Part& part)
{
    if (!part.made && part.owner)
        part.owner->makeAll();
}

// Every widget asks to be polished as soon as the event loop runs; the window's own polish waits for its
// first show instead (its widgets are polished as usual), so that the parts wait too.
bool LazyParts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return false;
    if (event->type() == QEvent::PolishRequest)
        return true;
    if (event->type() == QEvent::Polish)
        makeAll();
    return false;
}

void LazyParts::makeAll()
{
    parent()->removeEventFilter(this);
    for (size_t i = 0; i < parts_.size(); ++i)
        makeOne(i);
}

// The part goes in the tab order after the last widget that took focus by Tab when it was asked for, or after
// the parts asked for since then.
void LazyParts::makeOne(size_t index)
{
    Part& part = *parts_[index];
    if (part.made)
        return;
    part.made = true;
    part.widget = part.make();
    part.make = nullptr;
    if (!part.widget || !(part.widget->focusPolicy() & Qt::TabFocus))
        return;
    QWidget* predecessor = part.tabStop;
    for (size_t before = index; before-- > 0 && parts_[before]->tabStop == part.tabStop;) {
        QWidget* earlier = parts_[before]->widget;
        if (earlier && (earlier->focusPolicy() & Qt::TabFocus)) {
            predecessor = earlier;
            break;
        }
    }
    if (predecessor)
        QWidget::setTabOrder(predecessor, part.widget);
}

} // namespace platform::ui
