// Any bytes as a DAT file: the translation returns a result code and never crashes, hangs or reads out of bounds.

#include "palix1000/Ml1000Trans.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A scratch folder for the input and the exports, removed when the program ends.
struct WorkFolder {
    WorkFolder()
    {
        char pattern[] = "/tmp/palix1000-fuzz-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            path = made;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::filesystem::path& workFolder()
{
    static const WorkFolder folder;
    return folder.path;
}

void translate(const std::string& source, const std::string& destination, int modeBits, int linesPerFile)
{
    int progress = 0;
    char status[50] = {};
    bool abortFlag = false;
    bool busy = false;
    char fileName[256] = {};
    Ml1000Trans(source.c_str(), destination.c_str(), 'x', 0, 0, linesPerFile, modeBits, 0, ',', &progress, status,
                &abortFlag, &busy, fileName, '.', nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path source = workFolder() / "INPUT.DAT";
    const std::filesystem::path output = workFolder() / "out";
    std::filesystem::remove_all(output);
    std::filesystem::create_directories(output);
    if (FILE* file = std::fopen(source.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    translate(source, output / "EXPORT", 0, 0);
    translate(source, output / "EXPORT", (1 << 1) | (1 << 3), 2);
    return 0;
}
