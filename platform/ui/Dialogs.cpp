/*
 * Turns each dialog call into a DialogRequest and hands it to showDialog, which sends it to an
 * installed test answerer when one is set and otherwise to a modal QFileDialog or QColorDialog.
 * The convenience wrappers fill only the request fields their kind uses, and give back the path or
 * colour only when the answer was accepted, so a cancel yields an empty string or an invalid
 * colour. Printing follows the same pattern with an answerer of its own. Both answerers live in
 * function-local statics, so setting or clearing one affects every later call.
 */
#include "platform/ui/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace platform::ui {

namespace {

// Empty until a test installs one; showDialog checks it before opening any real dialog.
std::function<DialogAnswer(const DialogRequest&)>& dialogAnswerer()
{
    static std::function<DialogAnswer(const DialogRequest&)> answerer;
    return answerer;
}

std::function<bool(QPrinter&)>& printerAnswerer()
{
    static std::function<bool(QPrinter&)> answerer;
    return answerer;
}

DialogAnswer showFileDialog(QWidget* parent, const DialogRequest& request)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    const bool saving = request.kind == DialogRequest::SaveFile;
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.kind == DialogRequest::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The entries Qt split out of the filter text: "A (*.a);;B (*.b)" gives two, and index 1
    // selects B; an index outside the list leaves Qt's own first choice.
    const QStringList filters = dialog.nameFilters();
    if (request.filterIndex >= 0 && request.filterIndex < filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);

    DialogAnswer answer;
    // A cancelled dialog, or one that returned no files, gives the default answer with accepted
    // false.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = dialog.selectedFiles().constFirst();
    // indexOf gives -1 when the chosen filter is not among the entries, and that is clamped to 0.
    answer.filterIndex = std::max<int>(0, filters.indexOf(dialog.selectedNameFilter()));
    return answer;
}

} // namespace

DialogAnswer showDialog(QWidget* parent, const DialogRequest& request)
{
    if (dialogAnswerer())
        return dialogAnswerer()(request);
    if (request.kind != DialogRequest::Colour)
        return showFileDialog(parent, request);
    DialogAnswer answer;
    // QColorDialog returns an invalid colour on cancel, so the colour's validity alone decides
    // acceptance.
    answer.colour = QColorDialog::getColor(request.colour, parent, request.title);
    answer.accepted = answer.colour.isValid();
    return answer;
}

QString getOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        int* filterIndex)
{
    DialogRequest request;
    request.kind = DialogRequest::OpenFile;
    request.title = title;
    request.folder = folder;
    request.filter = filter;
    // A null filterIndex starts at the first filter and is never written back; a cancel leaves the
    // caller's index unchanged.
    request.filterIndex = filterIndex ? *filterIndex : 0;
    const DialogAnswer answer = showDialog(parent, request);
    if (answer.accepted && filterIndex)
        *filterIndex = answer.filterIndex;
    return answer.accepted ? answer.path : QString();
}

QString getSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                        const QString& filter, const QString& defaultSuffix, int* filterIndex)
{
    DialogRequest request;
    request.kind = DialogRequest::SaveFile;
    request.title = title;
    request.folder = folder;
    request.fileName = fileName;
    request.filter = filter;
    request.defaultSuffix = defaultSuffix;
    request.filterIndex = filterIndex ? *filterIndex : 0;
    const DialogAnswer answer = showDialog(parent, request);
    if (answer.accepted && filterIndex)
        *filterIndex = answer.filterIndex;
    return answer.accepted ? answer.path : QString();
}

QString getExistingDirectory(QWidget* parent, const QString& title, const QString& folder)
{
    DialogRequest request;
    request.kind = DialogRequest::Folder;
    request.title = title;
    request.folder = folder;
    const DialogAnswer answer = showDialog(parent, request);
    return answer.accepted ? answer.path : QString();
}

QColor getColour(QWidget* parent, const QColor& initial, const QString& title)
{
    DialogRequest request;
    request.kind = DialogRequest::Colour;
    request.title = title;
    request.colour = initial;
    const DialogAnswer answer = showDialog(parent, request);
    return answer.accepted ? answer.colour : QColor();
}

std::unique_ptr<QPrinter> choosePrinter(QWidget* parent, const QString& documentName)
{
    if (printerAnswerer()) {
        // No dialog is shown here: the printer is preset to PDF output, the answerer picks the
        // output file, and a false from it discards the printer.
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setDocName(documentName);
        if (!printerAnswerer()(*printer))
            return nullptr;
        return printer;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    QPrintDialog dialog(printer.get(), parent);
    // The print dialog configures the printer in place; on cancel the unique_ptr destroys it.
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

void setDialogAnswererForTesting(std::function<DialogAnswer(const DialogRequest&)> answerer)
{
    dialogAnswerer() = std::move(answerer);
}

void setPrinterAnswererForTesting(std::function<bool(QPrinter&)> answerer)
{
    printerAnswerer() = std::move(answerer);
}

} // namespace platform::ui
