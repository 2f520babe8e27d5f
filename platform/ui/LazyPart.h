#pragma once
// Heavy inner parts of a window (grids, tables and their models) made when they are first needed: as the
// window is first polished, which comes with its first show before its first layout and paint (the window's
// polish no longer comes with the event loop's start), or when code first uses one of them, whichever comes
// first. The many long-lived windows made at start-up then make such parts when they are first shown. A
// window's parts are made together, in the order they were asked for, and each takes the place in the tab
// order it would have had if made at once. A LazyPart stands for the plain pointer to its part: ->, * and the
// conversion to T* make the window's parts first, and copies stand for the same part.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// What LazyPart does whatever the part's type: the window's parts waiting to be made.
class LazyParts : public QObject {
    Q_OBJECT
public:
    struct Part {
        std::function<QWidget*()> make;
        QPointer<QWidget> tabStop; // the last widget that took focus by Tab when the part was asked for
        QPointer<LazyParts> owner;
        QPointer<QWidget> widget;
        bool made = false;
    };

    // Adds a part of window; make puts it in its place (parent, layout, connections) and returns it. Made at
    // once when the window is already polished.
    static std::shared_ptr<Part> add(QWidget* window, std::function<QWidget*()> make);
    // Makes the part, and the window's other parts waiting, if it is not made yet.
    static void make(Part& part);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LazyParts(QWidget* window)
        : QObject(window)
    {
    }
    void makeAll();
    void makeOne(size_t index);

    std::vector<std::shared_ptr<Part>> parts_;
};

// Copies stand for the same part.
template <class T>
class LazyPart {
public:
    // window is the widget whose first polish makes the part (the window, or the widget holding the part).
    // Call this where the part would be made at once: its place in the tab order is taken from there.
    void makeWhenNeeded(QWidget* window, std::function<T*()> make)
    {
        part_ = LazyParts::add(window, [make = std::move(make)]() -> QWidget* { return make(); });
    }

    T* get() const
    {
        if (!part_)
            return nullptr;
        LazyParts::make(*part_);
        return static_cast<T*>(part_->widget.data());
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    bool isMade() const { return part_ && part_->made; }

private:
    std::shared_ptr<LazyParts::Part> part_;
};

} // namespace platform::ui
