#include "platform/ui/Application.h"

#include "platform/ui/MinimisedTogether.h"
#include "platform/ui/ModalInFront.h"
#include "platform/ui/TextRoom.h"
#include "platform/ui/WholeOnScreen.h"

#include <QMessageBox>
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

bool Application::notify(QObject* receiver, QEvent* event)
{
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
