// Tollin's entry point: one copy per user. A second copy has the first one show its window and ends without
// making a window or touching the settings file. A first copy that ends as they talk lets go of the lock and
// drops the connection: the second copy then takes its place.
#include "tollin/engine/Messages.h"
#include "tollin/forms/TFormMain.h"
#include "tollin/forms/TollinWindows.h"
#include "platform/Paths.h"
#include "platform/instance/SingleInstance.h"
#include "platform/ui/Application.h"
#include "platform/ui/HelpContext.h"

namespace {

constexpr int SendTimeoutMs = 10000; // a first copy busy for longer is given up on

// True when this copy goes on as the first.
bool becomesFirstCopy(SingleInstance& instance)
{
    if (instance.claim())
        return true;
    if (instance.findWindow(tollin::TollinCaption, SendTimeoutMs)
        && instance.sendMessage(tollin::RestoreMessage, SendTimeoutMs))
        return false;
    return instance.runningCopyGone() && instance.claim();
}

} // namespace

int main(int argc, char** argv)
{
    platform::ui::Application application(argc, argv);
    SingleInstance instance(tollin::InstanceLockName);
    if (!becomesFirstCopy(instance))
        return 0;
    application.setQuitOnLastWindowClosed(false); // a reminder closed while the window is hidden ends nothing
    tollin::installMessageBoxes();
    platform::ui::Application::setTitle(tollin::TollinCaption);
    platform::ui::installHelpKey(tollin::showHelp);
    tollin::TFormMain FormMain(platform::programDir());
    FormMain.AnswerSecondCopies(instance);
    FormMain.ListViewEventsEnter();
    return application.run();
}
