#pragma once
// Writing a file whole or not at all through QSaveFile on a device that may fill up. QSaveFile alone takes a
// short write for a success without a reason, and its commit() keeps a file whose last buffered bytes could
// not be written or that the device refused when it was synced. With these, a device that refuses any byte
// fails the write or the commit, the reason is in the file's errorString(), and the file is discarded with the
// QSaveFile, leaving an earlier one as it was.
//
// Every file the programs write goes through here: whole files through saveWhole, files that arrive in pieces
// (downloads, conversions, rewrites, copies) through SaveStream, and logs that grow a line at a time through
// appendWhole.

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

namespace platform {

// Writes all of bytes to an open file; false when the device refuses some of them.
bool writeWhole(QSaveFile& file, QByteArrayView bytes);
// Pushes out what the file still buffers, syncs it to the device and then commits it; false when any step fails.
bool commitWhole(QSaveFile& file);
// Opens the file, writes all of bytes and commits them; false when any step fails.
bool saveWhole(QSaveFile& file, const QByteArray& bytes);

// A file written in pieces beside its name, which it takes only at commit(). Each piece reaches the device as
// it is written; a piece the device takes only in part fails, and so does every later write and the commit,
// with the reason in errorString(). A file that is not committed is removed with the stream, and an earlier
// file of the name stays as it was.
class SaveStream {
public:
    explicit SaveStream(const QString& fileName);

    bool open();
    bool write(QByteArrayView bytes);
    // Writes over bytes already written, from position, and goes on at the end again.
    bool overwrite(qint64 position, QByteArrayView bytes);
    // Puts the file in place of its name; false, with the file removed, after any failure or discard().
    bool commit();
    // Gives the file up: commit() then removes it.
    void discard();

    // Where the bytes written so far can be read before commit() puts them in place, so that a file can be
    // checked before it takes its name (and discarded when it fails). Empty when the stream is not open.
    QString writtenFile() const;

    qint64 size() const { return file_.size(); }
    QString fileName() const { return file_.fileName(); }
    QString errorString() const { return file_.errorString(); }

private:
    QSaveFile file_;
};

// Appends all of bytes to the file, made when missing. When the device refuses some of them the file is cut
// back to its earlier length, so no part of them stays, and reason (when given) says why.
bool appendWhole(const QString& fileName, QByteArrayView bytes, QString* reason = nullptr);

} // namespace platform
