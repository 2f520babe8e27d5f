#pragma once
// Loading a library by its file name from the program folder. The names stay as the program knows them:
// "Palix1000.dll" is found as "libPalix1000.so". A missing file gives error code 126, as the original saw.

#include <QString>

namespace platform {

constexpr int ErrorModuleNotFound = 126;

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary(); // does not unload: unload() does
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The file on disk for a library name: "Palix1000.dll" -> "<programDir>/libPalix1000.so".
    static QString fileFor(const QString& libraryName);
    // A search folder other than the program folder, for tests.
    static void setSearchDirForTesting(const QString& dir);

    bool load(const QString& libraryName); // false with errorCode() set
    void unload();
    bool isLoaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const; // nullptr when missing (errorCode() 127)
    int errorCode() const { return errorCode_; }
    QString errorText() const { return errorText_; }

private:
    bool setError(int code, const QString& text) const; // true for code 0

    void* handle_ = nullptr;
    mutable int errorCode_ = 0;
    mutable QString errorText_;
};

} // namespace platform
