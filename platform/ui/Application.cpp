#include "platform/ui/Application.h"

#include "platform/ui/MinimisedTogether.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/ShownByItself.h"
#include "platform/ui/TextRoom.h"
#include "platform/ui/WholeOnScreen.h"

#include <QMessageBox>
#include <QScopeGuard>
#include <exception>

namespace platform::ui {
namespace {

std::function<void(const QString&)>& reporterOverride()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}

QString& programTitle()
{
    static QString title;
    return title;
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    keepModalWindowsInFront(*this);
    minimiseFloatingWindowsWithTheProgram(*this);
    keepWindowsOnScreen(*this);
}

// Leaves the loop at once, without asking the windows whether they may close.
void Application::terminate()
{
    terminated_ = true;
    exit(0);
}

int Application::run() { return terminated_ ? 0 : exec(); }

// A close the program starts (File > Exit) keeps the window open to the window system while it asks; the
// window manager's own close that comes meanwhile would be accepted unseen and take the native window away,
// leaving a window that shows nowhere and a program that can no longer end.
bool Application::notify(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::Close || !receiver->isWindowType())
        return deliver(receiver, event);
    if (closingWindows_.contains(receiver)) {
        event->ignore();
        return true;
    }
    closingWindows_.insert(receiver);
    const auto decided = qScopeGuard([this, receiver] { closingWindows_.remove(receiver); });
    return deliver(receiver, event);
}

bool Application::deliver(QObject* receiver, QEvent* event)
{
    const EventOrigin origin(*event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        showException(tr("An unexpected error occurred."));
    }
    return false;
}

void Application::showException(const QString& message)
{
    if (reporterOverride()) {
        reporterOverride()(message);
        return;
    }
    const QString& title = programTitle();
    QMessageBox box(QMessageBox::Critical, title.isEmpty() ? applicationDisplayName() : title, message,
                    QMessageBox::Ok, activeWindow());
    fitCaption(box);
    box.exec();
}

void Application::setTitle(const QString& title) { programTitle() = title; }

void Application::setExceptionReporterForTesting(std::function<void(const QString&)> reporter)
{
    reporterOverride() = std::move(reporter);
}

} // namespace platform::ui
