#pragma once
// The icon in the notification area. Tests put a fake in its place and send its clicks themselves.

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>

namespace tollin {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    virtual bool available() const = 0; // the desktop has a notification area
    virtual void add(const QIcon& icon, const QString& tip) = 0;
    virtual void remove() = 0;

signals:
    void doubleClicked();
    void rightClicked(const QPoint& globalPos);
};

std::unique_ptr<TrayIcon> makeTrayIcon();
void setTrayFactoryForTesting(std::function<std::unique_ptr<TrayIcon>()> factory); // empty restores

} // namespace tollin
