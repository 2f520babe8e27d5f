#pragma once
// Dialogs answered for tests: the file, folder and colour dialogs with the path a test has set (an empty path
// cancels), each request recorded when the test keeps a list; and the print dialog with a PDF file.

#include "platform/ui/Dialogs.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QString>
#include <QUuid>
#include <functional>
#include <vector>

namespace testing_env {

inline void answerDialogsWith(const QString& answerPath, std::vector<platform::ui::DialogRequest>* requests = nullptr)
{
    platform::ui::setDialogAnswererForTesting([&answerPath, requests](const platform::ui::DialogRequest& request) {
        if (requests)
            requests->push_back(request);
        platform::ui::DialogAnswer answer;
        answer.accepted = !answerPath.isEmpty();
        answer.path = answerPath;
        return answer;
    });
}

// What a print run gave, printed into a PDF file: the document's name and its number of pages.
struct PrintedPdf {
    QString documentName;
    int pages = 0;
};

inline PrintedPdf printToPdf(const std::function<void()>& print)
{
    const QString pdf = tempDir() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    PrintedPdf printed;
    platform::ui::setPrinterAnswererForTesting([&](QPrinter& printer) {
        printer.setOutputFileName(pdf);
        printed.documentName = printer.docName();
        return true;
    });
    print();
    platform::ui::setPrinterAnswererForTesting({});
    QFile file(pdf);
    if (file.open(QIODevice::ReadOnly))
        printed.pages = int(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
    return printed;
}

} // namespace testing_env
