#pragma once
// Turns a memory card's file back into a DAT file. The logger writes its memory image onto the card back to
// front: the byte at reverse index k lies at file offset (size - 1 - k). In reverse order the card holds the
// header (20 bytes, or 26 with the wrap offset), the channel records and the runs; a card whose data section
// wrapped holds the newest data before the oldest. The DAT file gets the 20-byte header, the channel records
// and the runs in the order they were logged.
//
// The card is read in blocks from its end; the DAT file is written through a file beside it and takes its
// name only when the conversion ends well. After a card that cannot be read to its end, the part written so
// far stays when no file of that name existed; a byte the disk refuses leaves no file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class SaveStream;
}

class CardFileConverter {
public:
    static constexpr qint64 OutputBufferSize = 29000;

    enum class Result { Converted, CannotOpen, Failed };

    // A progress of 0 to 100, reported when it changes; and the texts of the steps and failures by string id,
    // with a detail to append (the unknown header length of text 306).
    std::function<void(int percent)> onProgress;
    std::function<void(int textId, const QString& detail)> onMessage;

    CardFileConverter();
    ~CardFileConverter();

    Result convert(const QString& cardPath, const QString& datPath);

private:
    bool reverseHeader();
    bool reverseCopy(qint64 from, qint64 to);
    bool copyRuns();
    bool readReverse(qint64 reverseIndex, std::uint8_t& byte); // counted from the card's last byte
    bool append(const char* bytes, qint64 count);
    bool flush();
    void reportProgress(qint64 reverseIndex);
    void message(int textId, const QString& detail = {});
    bool fail(int textId, const QString& detail = {});
    bool failWriting();
    bool placeOutput(bool converted, bool targetExisted);

    QFile card_;
    std::unique_ptr<platform::SaveStream> output_;
    qint64 lastIndex_ = 0;
    qint64 skipCount_ = 0; // bytes of value 26 before the header: everything lies this much further on
    int headerLength_ = 20;
    int recordLength_ = 0;
    int channelCount_ = 0;
    std::uint32_t dataLength_ = 0;
    std::uint32_t wrapOffset_ = 0;
    int wrapFlag_ = 0;
    qint64 endIndex_ = 0;
    QByteArray buffer_;
    int lastPercent_ = -1;
};
