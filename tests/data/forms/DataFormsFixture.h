#pragma once
// The program's windows as the main window tests make them, plus the export dialog, the calendar chooser and
// the viewer; the locale pinned to English (United States); file dialogs answered from a queue and recorded;
// documents opened through a recording launcher.

#include "DatBuilder.h"
#include "ExportCall.h"
#include "MainWindowFixture.h"
#include "kestrum/data/ExportArguments.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"

#include <QLocale>
#include <deque>
#include <vector>

class DataFormsFixture : public MainWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Exports load the built translation library, or the stand-in that records its arguments.
    static void useRealLibrary();
    static void useStandIn();

    // A DAT file written into a folder, its path returned.
    static QString writeDat(const QString& folder, const QString& name, const datbuilder::DatFile& file);
    static QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes);
    // Sets the export's open dialog to a file and starts a mode 3 export.
    static void startGivenFile(const QString& source);
    // A call of the library with mapped arguments, as the export thread makes it.
    static ExportCall directCall(const ExportArguments& arguments, const QString& source, const QString& destination);
    // Spins the event loop until no export runs or waits.
    static bool waitForExports();

    std::deque<platform::ui::DialogAnswer> dialogAnswers; // cancelled when empty
    std::vector<platform::ui::DialogRequest> dialogRequests;
    std::vector<platform::LaunchRequest> launches;

private:
    QLocale previousLocale_;
};
