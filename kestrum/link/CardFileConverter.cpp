#include "kestrum/link/CardFileConverter.h"

#include "platform/SaveFile.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int PlainHeaderLength = 20;
constexpr int WrapHeaderLength = 26;
constexpr std::uint8_t FillerByte = 26;
constexpr std::uint8_t HeaderMark = 'J';
constexpr qint64 ReadBlockSize = 64 * 1024;
constexpr int MiniheaderStart = 3;

// The card's texts: the steps, then what went wrong.
constexpr int TextConverted = 296;
constexpr int TextOpenFailed = 303;
constexpr int TextCannotRead = 294;
constexpr int TextCannotWrite = 295;
constexpr int TextNoData = 305;
constexpr int TextUnknownLength = 306;
constexpr int TextNotMarlotFile = 307;
constexpr int TextReversingChannels = 309;
constexpr int TextReversingData = 310;
constexpr int TextReversingHeader = 311;

} // namespace

CardFileConverter::CardFileConverter() = default;

CardFileConverter::~CardFileConverter() = default;

CardFileConverter::Result CardFileConverter::convert(const QString& cardPath, const QString& datPath)
{
    card_.setFileName(cardPath);
    const bool targetExisted = QFileInfo::exists(datPath);
    output_ = std::make_unique<platform::SaveStream>(datPath);
    if (!card_.open(QIODevice::ReadOnly) || !output_->open()) {
        const QString reason = card_.isOpen() ? output_->errorString() : card_.errorString();
        card_.close();
        message(TextOpenFailed, QLatin1Char(' ') + reason);
        return Result::CannotOpen;
    }
    lastIndex_ = card_.size() - 1;
    headerLength_ = PlainHeaderLength;
    skipCount_ = 0;
    wrapFlag_ = 0;
    channelCount_ = recordLength_ = 0;
    dataLength_ = wrapOffset_ = 0;
    lastPercent_ = -1;
    buffer_.clear();
    buffer_.reserve(OutputBufferSize);

    message(TextReversingHeader);
    bool converted = reverseHeader();
    if (converted) {
        message(TextReversingChannels);
        converted = reverseCopy(headerLength_, headerLength_ + qint64(channelCount_) * recordLength_) && copyRuns();
    }
    card_.close();
    if (!placeOutput(converted, targetExisted))
        return Result::Failed;
    message(TextConverted);
    return Result::Converted;
}

// The header bytes in reverse order: leading filler bytes are passed over; the header's own length (20, or 26
// with the wrap offset in bytes 23 to 25) decides how many follow. The DAT file gets exactly 20 header bytes,
// byte 1 saying so.
bool CardFileConverter::reverseHeader()
{
    QByteArray header;
    std::uint8_t byte = 0;
    for (qint64 i = 0; i < skipCount_ + headerLength_; ++i) {
        if (!readReverse(i, byte))
            return fail(TextCannotRead);
        const qint64 at = i - skipCount_;
        if (at == 0) {
            if (byte == FillerByte) {
                ++skipCount_;
                continue;
            }
            if (byte == 0)
                return fail(TextNoData);
            if (byte != HeaderMark)
                return fail(TextNotMarlotFile);
        } else if (at == 1) {
            if (byte != PlainHeaderLength && byte != WrapHeaderLength) {
                message(TextUnknownLength, QString::number(byte));
                return false;
            }
            headerLength_ = byte;
            byte = PlainHeaderLength;
        } else if (at == 10) {
            channelCount_ = byte;
        } else if (at >= 11 && at <= 13) {
            dataLength_ = (at == 11 ? 0 : dataLength_ << 8) | byte;
        } else if (at == 18) {
            recordLength_ = byte;
        } else if (headerLength_ == WrapHeaderLength && at >= 20) {
            if (at >= 23)
                wrapOffset_ = (at == 23 ? 0 : wrapOffset_ << 8) | byte;
            continue;
        }
        header.append(char(byte));
    }
    endIndex_ = qint64(dataLength_) + headerLength_ + qint64(channelCount_) * recordLength_;
    wrapFlag_ = std::uint8_t(header.at(17));
    if (skipCount_ + endIndex_ - 1 > lastIndex_)
        return fail(TextCannotRead); // the header promises more than the card holds
    return append(header.constData(), header.size()) && flush();
}

// The runs follow the channel records. After a wrap the first run's miniheader comes first, then the oldest
// data from the wrap point to the end, then the newer data written after the wrap.
bool CardFileConverter::copyRuns()
{
    const qint64 start = headerLength_ + qint64(channelCount_) * recordLength_;
    if (wrapFlag_ == 0) {
        message(TextReversingData);
        return reverseCopy(start, endIndex_);
    }
    std::uint8_t miniheaderLength = 0;
    if (start + MiniheaderStart > endIndex_ || !readReverse(skipCount_ + start + 2, miniheaderLength))
        return fail(TextCannotRead);
    const qint64 wrapPoint = qint64(wrapOffset_) + start - 1;
    const qint64 dataStart = start + miniheaderLength;
    if (miniheaderLength < MiniheaderStart || dataStart > wrapPoint || wrapPoint > endIndex_)
        return fail(TextCannotRead);
    return reverseCopy(start, start + MiniheaderStart) && reverseCopy(start + MiniheaderStart, dataStart) &&
           reverseCopy(wrapPoint, endIndex_) && reverseCopy(dataStart, wrapPoint);
}

// Appends the bytes of reverse indexes from .. to-1 to the DAT file, reading the card a block at a time from
// the file's end towards its start.
bool CardFileConverter::reverseCopy(qint64 from, qint64 to)
{
    QByteArray block;
    for (qint64 i = from; i < to;) {
        const qint64 count = std::min(ReadBlockSize, to - i);
        const qint64 firstOffset = lastIndex_ - (skipCount_ + i + count - 1);
        if (firstOffset < 0 || !card_.seek(firstOffset))
            return fail(TextCannotRead);
        block = card_.read(count);
        if (block.size() != count)
            return fail(TextCannotRead);
        std::reverse(block.begin(), block.end());
        if (!append(block.constData(), count))
            return false;
        i += count;
        reportProgress(i - 1);
    }
    if (!flush())
        return false;
    reportProgress(0);
    return true;
}

bool CardFileConverter::readReverse(qint64 reverseIndex, std::uint8_t& byte)
{
    const qint64 offset = lastIndex_ - reverseIndex;
    char c = 0;
    if (offset < 0 || !card_.seek(offset) || !card_.getChar(&c))
        return false;
    byte = std::uint8_t(c);
    return true;
}

// The output goes out in pieces of the buffer's size.
bool CardFileConverter::append(const char* bytes, qint64 count)
{
    while (count > 0) {
        const qint64 room = OutputBufferSize - buffer_.size();
        const qint64 taken = std::min(room, count);
        buffer_.append(bytes, taken);
        bytes += taken;
        count -= taken;
        if (buffer_.size() == OutputBufferSize && !flush())
            return false;
    }
    return true;
}

bool CardFileConverter::flush()
{
    if (buffer_.isEmpty())
        return true;
    const bool written = output_->write(buffer_);
    buffer_.clear();
    return written || failWriting();
}

void CardFileConverter::reportProgress(qint64 reverseIndex)
{
    const int percent = endIndex_ > 0 ? int(std::min<qint64>(100, reverseIndex * 100 / endIndex_)) : 0;
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    if (onProgress)
        onProgress(percent);
}

void CardFileConverter::message(int textId, const QString& detail)
{
    if (onMessage)
        onMessage(textId, detail);
}

bool CardFileConverter::fail(int textId, const QString& detail)
{
    message(textId, detail);
    return false;
}

bool CardFileConverter::failWriting() { return fail(TextCannotWrite, QStringLiteral(": ") + output_->errorString()); }

// A finished file takes the chosen name. After a failure the part written so far stays under that name only
// when no file of that name was there before; an existing file is never replaced by a broken one.
bool CardFileConverter::placeOutput(bool converted, bool targetExisted)
{
    if (!converted && targetExisted)
        output_->discard();
    const bool placed = output_->commit();
    if (!placed && converted)
        failWriting();
    output_.reset();
    return converted && placed;
}
