#pragma once
// The common dialogs every window uses: open and save file names, a folder, a colour, and a printer. Each goes
// through this seam so that tests answer it without a dialog: a test installs an answerer that receives the
// request and returns the answer, and a printer request in tests writes a PDF through a QPrinter instead.

#include <QColor>
#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace platform::ui {

struct DialogRequest {
    enum Kind { OpenFile, SaveFile, Folder, Colour } kind = OpenFile;
    QString title;
    QString folder;         // the folder the dialog starts in
    QString fileName;       // proposed name (open and save)
    QString filter;         // Qt filter text, ";;" between entries
    QString defaultSuffix;  // added to a typed save name without one
    int filterIndex = 0;    // the entry shown first; the answer's index comes back here
    QColor colour;          // starting colour
    bool confirmOverwrite = true;
};

// An answer: accepted or cancelled, with the chosen path (or colour) and the filter index used.
struct DialogAnswer {
    bool accepted = false;
    QString path;
    QColor colour;
    int filterIndex = 0;
};

DialogAnswer showDialog(QWidget* parent, const DialogRequest& request);

// Convenience forms; an empty result (or an invalid colour) means cancelled.
QString getOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                        int* filterIndex = nullptr);
QString getSaveFileName(QWidget* parent, const QString& title, const QString& folder, const QString& fileName,
                        const QString& filter, const QString& defaultSuffix, int* filterIndex = nullptr);
QString getExistingDirectory(QWidget* parent, const QString& title, const QString& folder);
QColor getColour(QWidget* parent, const QColor& initial, const QString& title = {});

// Printing: asks the user for a printer through the print dialog and returns a configured printer, or null when
// the user cancelled. documentName becomes the print job's name. In tests the answerer decides: it receives a
// PDF printer writing to a file of its choice and returns whether to print.
std::unique_ptr<QPrinter> choosePrinter(QWidget* parent, const QString& documentName);

// Test seams; an empty function restores the real dialogs.
void setDialogAnswererForTesting(std::function<DialogAnswer(const DialogRequest&)> answerer);
void setPrinterAnswererForTesting(std::function<bool(QPrinter& pdfPrinter)> answerer);

} // namespace platform::ui
