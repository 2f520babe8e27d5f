/*
 * Hands the application to Startup; run's result becomes the exit code.
 */
#include "kestrum/core/Startup.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    platform::ui::Application application(argc, argv);
    return Startup(application).run();
}
