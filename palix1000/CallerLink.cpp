/*
 * Wraps the caller's raw pointers. Every read and write goes through std::atomic_ref: stores use
 * release and the abort flag is loaded with acquire. Text goes into the fixed buffers one
 * character at a time, followed by the terminator.
 */
#include "palix1000/CallerLink.h"

#include <algorithm>
#include <atomic>

namespace palix {

CallerLink::CallerLink(int* progress, char* statusText, bool* abortFlag, bool* busyFlag, char* currentFileName)
    : progress_(progress), statusText_(statusText), abortFlag_(abortFlag), busyFlag_(busyFlag),
      currentFileName_(currentFileName)
{
}

bool CallerLink::abortRequested() const
{
    return std::atomic_ref<bool>(*abortFlag_).load(std::memory_order_acquire);
}

void CallerLink::setProgress(int value)
{
    std::atomic_ref<int>(*progress_).store(value, std::memory_order_release);
}

void CallerLink::setBusy(bool busy)
{
    std::atomic_ref<bool>(*busyFlag_).store(busy, std::memory_order_release);
}

void CallerLink::setStatus(std::string_view text) { copyText(statusText_, StatusTextCapacity, text); }

void CallerLink::setCurrentFile(std::string_view path) { copyText(currentFileName_, FileNameCapacity, path); }

void CallerLink::writeStatus(char* statusText, std::string_view text)
{
    // Only this static entry checks for null. The instance setters assume every pointer given to
    // the constructor is non-null.
    if (statusText)
        copyText(statusText, StatusTextCapacity, text);
}

void CallerLink::copyText(char* buffer, int capacity, std::string_view text)
{
    // One byte is kept for the NUL, so a capacity of 50 holds at most 49 bytes. Longer text is
    // cut, not refused.
    const size_t length = std::min(text.size(), static_cast<size_t>(capacity - 1));
    for (size_t i = 0; i < length; ++i)
        std::atomic_ref<char>(buffer[i]).store(text[i], std::memory_order_relaxed);
    // The NUL is stored last with release, after every character before it. Bytes of an earlier,
    // longer text beyond it stay in the buffer but lie past the end.
    std::atomic_ref<char>(buffer[length]).store('\0', std::memory_order_release);
}

} // namespace palix
