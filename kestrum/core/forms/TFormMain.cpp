#include "TFormMain.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "kestrum/setup/forms/TFormInfo.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ui/Application.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QTimer>

TFormMain* FormMain = nullptr;

namespace {
constexpr int DefaultMeterTimerMs = 3000;
}

TFormMain::TFormMain(QWidget* parent)
    : QMainWindow(parent)
    , RadioAutomated(new QRadioButton(this))
    , MeterTimer(new QTimer(this))
{
    RadioAutomated->hide();
    MeterTimer->setSingleShot(true);
    MeterTimer->setInterval(DefaultMeterTimerMs);
    FormCreate();
}

void TFormMain::FormCreate()
{
    WriteFullPath();
    setWindowTitle(QString::fromLatin1(Title));
    CheckLexenPresent();
}

// Other programs (the scheduler) start this one through FullPath. It is written only once the Settings key
// exists, that is from the second start on.
void TFormMain::WriteFullPath()
{
    platform::Registry registry;
    if (!registry.openKey(QString::fromLatin1(TCore::SettingsKey), false))
        return;
    registry.writeString(QStringLiteral("FullPath"), QCoreApplication::applicationFilePath());
    registry.closeKey();
}

// The string table file travels with the program; without it the installation is incomplete. The end takes
// effect when the message loop starts.
void TFormMain::CheckLexenPresent()
{
    if (QFileInfo::exists(platform::programFile(QString::fromLatin1(LexenFile))))
        return;
    MsgBox->Show(QStringLiteral("Can't find ") + QString::fromLatin1(LexenFile)
                     + QStringLiteral(". Please contact Corvane for the latest version."),
                 MsgBoxStyle::MB_ICONERROR);
    if (auto* application = qobject_cast<platform::ui::Application*>(QCoreApplication::instance()))
        application->terminate();
}

void TFormMain::RefreshStatusWindow() { FormInfo->Update(); }

void TFormMain::Dispatch(int message)
{
    switch (message) {
    case WM_SECOND_INSTANCE: WMSecondInstance(); break;
    case WM_RESTORE_APP: WMRestoreApp(); break;
    case WM_EXTERNAL_AUTOMATION: WMExternalAutomation(); break;
    default: break;
    }
}

void TFormMain::WMSecondInstance() { FormAuto->LogSecondInstance(); }

// The copy that sent this cannot raise another program's window, so the restore also brings it to the front.
void TFormMain::WMRestoreApp()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TFormMain::WMExternalAutomation() { Core->ExternalAutomationRequest(); }

// Closing the main window ends the program.
void TFormMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    QCoreApplication::exit(0);
}
