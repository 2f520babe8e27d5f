#pragma once
// The DAT file being translated, read forward through a large buffer so that memory does not grow with the
// file and reading sets cost no system call each.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace palix {

class DatSource {
public:
    DatSource();
    ~DatSource();
    DatSource(const DatSource&) = delete;
    DatSource& operator=(const DatSource&) = delete;

    // 0, or the code for a source that cannot be read (2, 5, 6).
    static int checkReadable(const std::string& path);
    // 0, or the code for a source that cannot be opened (2 to 6).
    int open(const std::string& path);
    void close();

    // The next `size` bytes (at most BufferSize), or nullptr when the file ends before them.
    const std::uint8_t* next(std::size_t size);
    bool read(void* destination, std::size_t size);
    // Moves on by `size` bytes, or to the end of the file when it is shorter.
    void skip(std::uint64_t size);
    std::uint64_t position() const { return bufferStart_ + offset_; }
    // Bytes at an absolute offset, without moving the read position.
    bool readAt(std::uint64_t offset, void* destination, std::size_t size) const;

    static constexpr std::size_t BufferSize = 256 * 1024;

private:
    bool refill(std::size_t wanted);

    int fd_ = -1;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint64_t bufferStart_ = 0; // file offset of buffer_[0]
    std::size_t offset_ = 0;        // read position in the buffer
    std::size_t filled_ = 0;        // valid bytes in the buffer
};

} // namespace palix
