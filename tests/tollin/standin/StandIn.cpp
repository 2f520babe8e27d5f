// Records how it was started: its working folder, then each argument, one a line. The record is written
// beside its final name and renamed, so a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const char* record = std::getenv("TOLLIN_STANDIN_RECORD");
    if (!record)
        return 1;
    const std::string partial = std::string(record) + ".part";
    {
        std::ofstream out(partial);
        out << std::filesystem::current_path().string() << '\n';
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
    }
    std::filesystem::rename(partial, record);
    return 0;
}
