#pragma once
// The names of the export files, made from the destination's folder and name N. Runs share one set of files
// named after N, or, when they go to separate files, each run has its base name: the first four characters of
// N and the run number as three digits (short names), or N, a blank and the run number (long names).

#include <string>

namespace palix {

class TranslationOptions;

class ExportNames {
public:
    ExportNames(const TranslationOptions& options, bool separateRuns);

    void startRun(int runNumber);
    std::string headerFile() const;
    std::string readingsFile(int page) const;
    std::string runTextFile() const;
    // The source's name without folder and extension, as the header file names it.
    static std::string fileStem(const std::string& path);

private:
    std::string textExtension() const;

    const TranslationOptions& options_;
    bool separateRuns_;
    std::string folder_; // with its trailing "/", or empty
    std::string name_;
    std::string base_;
};

} // namespace palix
