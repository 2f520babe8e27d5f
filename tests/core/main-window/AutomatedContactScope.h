#pragma once
// An automated contact as a test drives it through the windows: the automated-contact window's modal show lasts
// until the contact has ended, as the real one does; the clock is fixed, so that the lines of Autolog.txt read
// without their date and time; the log is on and starts empty. The clock and the modal dialogs are put back
// when the scope ends.

#include "../../link/auto-contact/AutoLogLines.h"
#include "TestEnvironment.h"
#include "kestrum/link/AutoLog.h"
#include "kestrum/link/forms/TFormAuto.h"
#include "platform/DayTime.h"
#include "platform/ui/ModalDialog.h"

#include <QDialog>
#include <QFile>

class AutomatedContactScope {
public:
    AutomatedContactScope()
    {
        platform::setClockForTesting([] { return platform::encodeDateTime({2026, 3, 5, 14, 7, 9, 0}); });
        platform::ui::setModalAnswererForTesting([](QDialog& dialog) {
            if (&dialog == FormAuto)
                testing_env::spinUntil([] { return FormAuto->ContactEnded; }, 30000);
            return int(QDialog::Rejected);
        });
        FormAuto->CreateAutoLog = true;
        QFile::remove(AutoLog::Path());
    }

    ~AutomatedContactScope()
    {
        platform::ui::setModalAnswererForTesting({});
        platform::setClockForTesting({});
    }

    AutomatedContactScope(const AutomatedContactScope&) = delete;
    AutomatedContactScope& operator=(const AutomatedContactScope&) = delete;
};
