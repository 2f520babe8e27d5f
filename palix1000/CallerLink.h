#pragma once
// The flags and buffers shared with the caller. The caller's main thread polls progress, status text, busy flag
// and file name while the translation runs on its export thread, and sets the abort flag: every access here is
// atomic, so no reader sees a torn number and the abort request is seen at the next step.

#include <string_view>

namespace palix {

class CallerLink {
public:
    static constexpr int StatusTextCapacity = 50;
    static constexpr int FileNameCapacity = 256;

    CallerLink(int* progress, char* statusText, bool* abortFlag, bool* busyFlag, char* currentFileName);

    bool abortRequested() const;
    void setProgress(int value);
    void setBusy(bool busy);
    void setStatus(std::string_view text);      // cut to 49 bytes
    void setCurrentFile(std::string_view path); // cut to 255 bytes

    // The status text for a caller whose other arguments may be missing.
    static void writeStatus(char* statusText, std::string_view text);

private:
    static void copyText(char* buffer, int capacity, std::string_view text);

    int* progress_;
    char* statusText_;
    bool* abortFlag_;
    bool* busyFlag_;
    char* currentFileName_;
};

} // namespace palix
