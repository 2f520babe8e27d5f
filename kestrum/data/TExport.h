#pragma once
// The export thread: loads the translation library (the energy-logger one for files of type 'E') and runs one
// translation. The library writes progress, status text, busy flag and current file name into this object's
// buffers and reads its abort flag; the export dialog polls them from the main thread. Every access on either
// side is atomic. The thread touches nothing else of the dialog: its end is reported by QThread::finished.

#include "kestrum/data/ExportArguments.h"

#include <QString>
#include <QThread>
#include <atomic>

namespace platform {
class SharedLibrary;
}

class TExport : public QThread {
    Q_OBJECT
public:
    static constexpr int StatusTextSize = 50;
    static constexpr int FileNameSize = 261;

    TExport(const QString& source, const QString& destination, const ExportArguments& arguments,
            QObject* parent = nullptr);

    // Polled while the thread runs.
    int Progress() const;
    bool Busy() const;
    QString StatusText() const;
    QString CurrentFileName() const;
    void RequestAbort(); // the library stops at its next step with result -1

    // Valid once the thread has finished.
    bool Success() const { return success_; }
    QString ResultText() const { return resultText_; }
    int RunsInFile() const { return runsInFile_; } // of the source's header, 0 when it could not be read

protected:
    void run() override;

private:
    bool Translate();
    bool ReadSourceType(char& loggerType);
    static QString ReadBuffer(const char* buffer, int size);
    QString FailedOutputText(const platform::SharedLibrary& library) const;

    const QString source_;
    const QString destination_;
    const ExportArguments arguments_;

    mutable int progress_ = 0;
    mutable char statusText_[StatusTextSize] = {};
    bool abortFlag_ = false;
    mutable bool busyFlag_ = false;
    mutable char currentFileName_[FileNameSize] = {};

    bool success_ = false;
    QString resultText_;
    int runsInFile_ = 0;
};
