#pragma once
// Imitates a file system whose file times tick coarsely and which hands a replaced file's inode number to the
// next file: while a FrozenFileStatus lives, stat and fstat in this process report, for one path, the device,
// inode and times of the first look at it, whatever has replaced or rewritten the file since. Only the size
// is the file's own. The file's folder must exist.

#include <QString>

class FrozenFileStatus {
public:
    explicit FrozenFileStatus(const QString& path);
    ~FrozenFileStatus();
    FrozenFileStatus(const FrozenFileStatus&) = delete;
    FrozenFileStatus& operator=(const FrozenFileStatus&) = delete;
};
