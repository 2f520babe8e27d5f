// Save: the readings the graph holds written as a DAT file of one run, its notes in the notes file beside it;
// and what the question that offers Save before unsaved readings are dropped leaves of them.

#include "TFormMeterGraph.h"

#include "ReadingsQuestion.h"

#include "kestrum/core/TCore.h"
#include "kestrum/core/forms/TFormMain.h"
#include "kestrum/core/services/TLangs.h"
#include "kestrum/core/services/TMsgBox.h"
#include "kestrum/data/DataFolder.h"
#include "kestrum/graphs/forms/ChartNotes.h"
#include "kestrum/link/TMarlot.h"
#include "kestrum/metering/MeterGraphRecording.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IntervalTimer.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <qcustomplot.h>
#include <utility>

namespace {

// Empty when the file was written whole, else the message naming the file and the system's reason.
QString writeFile(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    if (platform::saveWhole(file, bytes))
        return {};
    return QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString());
}

} // namespace

void TFormMeterGraph::SpeedButtonSaveDATClick() { SaveReadings(); }

bool TFormMeterGraph::SaveReadings()
{
    GraphNotes->Abandon();
    PauseGraph();
    // Readings that arrive while the dialog is open wait; the graph runs again at the end, whatever happens.
    const auto resume = qScopeGuard([this] { ResumeGraph(); });
    if (!MarlotModel || meterrecording::plottedChannels(Graph, *MarlotModel).empty())
        return false;
    platform::ui::DialogRequest request;
    request.kind = platform::ui::DialogRequest::SaveFile;
    request.title = langText(248);
    request.filter = langText(870) + QStringLiteral(" (*.dat)");
    request.defaultSuffix = QStringLiteral("dat");
    request.folder = DataFilePath();
    request.confirmOverwrite = true;
    const platform::ui::DialogAnswer answer = platform::ui::showDialog(this, request);
    if (!answer.accepted || answer.path.isEmpty())
        return false;

    QString runText = title_->text().section(QLatin1Char('\n'), 0, 0);
    if (runText.isEmpty())
        runText = langText(247);
    const int meterTimerMs = FormMain ? FormMain->MeterTimer->interval() : 0;
    QString failure = writeFile(answer.path, meterrecording::meteredRunFile(Graph, *MarlotModel, runText, meterTimerMs));
    if (failure.isEmpty() && !GraphNotes->Notes.empty())
        failure = writeFile(meterrecording::notesFileName(answer.path),
                            meterrecording::notesFile(GraphNotes->Notes, Graph.AxisStart));
    if (!failure.isEmpty()) {
        ShowMessageBox(failure, MsgBoxStyle::MB_ICONERROR);
        return false;
    }
    Graph.SavedReadingCount = Graph.ReadingCount;
    return true;
}

bool TFormMeterGraph::HoldsUnsavedReadings() const
{
    return !readingsGivenUp_ && Graph.ReadingCount > Graph.SavedReadingCount && MarlotModel
           && !meterrecording::plottedChannels(Graph, *MarlotModel).empty();
}

bool TFormMeterGraph::LetReadingsGo(bool cancellable)
{
    if (!HoldsUnsavedReadings()) {
        Metering = false;
        return true;
    }
    const bool wasMetering = std::exchange(Metering, false);
    switch (Question->Ask(cancellable)) {
    case ReadingsQuestion::Outcome::Saved: return true;
    case ReadingsQuestion::Outcome::LetGo: readingsGivenUp_ = true; return true;
    case ReadingsQuestion::Outcome::Kept: break;
    }
    Metering = wasMetering;
    if (Metering)
        TakeReadingsAgain();
    return false;
}

// A reply that came while the question was open did not start the next request, as the graph took no readings.
void TFormMeterGraph::TakeReadingsAgain()
{
    if (FormMain)
        FormMain->MeterTimer->setEnabled(true);
}
