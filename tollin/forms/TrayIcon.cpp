/*
 * Builds the notification-area icon: makeTrayIcon returns the test factory's icon when one is set,
 * else one backed by QSystemTrayIcon that turns its activations into the TrayIcon signals.
 */
#include "tollin/forms/TrayIcon.h"

#include <QCursor>
#include <QSystemTrayIcon>

namespace tollin {
namespace {

class SystemTrayIcon : public TrayIcon {
public:
    SystemTrayIcon()
    {
        // Only a double click and a context request are passed on; other activation reasons emit
        // nothing, and the right click carries the cursor's screen position when the signal
        // arrives.
        connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                emit doubleClicked();
            else if (reason == QSystemTrayIcon::Context)
                emit rightClicked(QCursor::pos());
        });
    }

    bool available() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }

    void add(const QIcon& icon, const QString& tip) override
    {
        icon_.setIcon(icon);
        icon_.setToolTip(tip);
        icon_.show();
    }

    void remove() override { icon_.hide(); }

private:
    QSystemTrayIcon icon_;
};

// A function-local static, so the override exists at its first use; while it holds a function,
// every makeTrayIcon call uses it.
std::function<std::unique_ptr<TrayIcon>()>& factoryOverride()
{
    static std::function<std::unique_ptr<TrayIcon>()> factory;
    return factory;
}

} // namespace

std::unique_ptr<TrayIcon> makeTrayIcon()
{
    if (factoryOverride())
        return factoryOverride()();
    return std::make_unique<SystemTrayIcon>();
}

void setTrayFactoryForTesting(std::function<std::unique_ptr<TrayIcon>()> factory)
{
    factoryOverride() = std::move(factory);
}

} // namespace tollin
