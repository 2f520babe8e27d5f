#pragma once
// An export file written beside its final name and moved into place only when complete, so that a failed or
// aborted export never leaves a half file where an earlier export of the same name was. Writes go through a
// large buffer.

#include <memory>
#include <string>
#include <string_view>

namespace palix {

class OutputFile {
public:
    // codeOffset is added to the open and write codes 7..12 (the run-text file reports 30..35).
    explicit OutputFile(int codeOffset = 0);
    ~OutputFile(); // discards a file that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts a new file that will become `path`: 0, or 7 to 11 (plus the offset).
    int create(const std::string& path);
    // 0, or 12 (plus the offset) when the bytes cannot be written.
    int write(std::string_view bytes);
    // Writes what is buffered and puts the file in place of `path`: 0, or 12 (plus the offset).
    int commit();
    // Drops the file being written; the file at `path`, if any, stays as it was.
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    // The file last started, also when it could not be made.
    const std::string& path() const { return path_; }
    // The system's error number of the last failure since the file was started; 0 when none.
    int error() const { return error_; }

    static constexpr std::size_t BufferSize = 256 * 1024;

private:
    int openFailure(int error);
    int writeFailure(int error);
    bool flush();
    bool writeAll(const char* bytes, std::size_t size);
    void closeDescriptor();

    int codeOffset_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::string path_;
    std::string tempPath_;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
};

} // namespace palix
