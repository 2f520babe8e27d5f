/*
 * Builds export file paths from the destination path, split into folder_ and name_. startRun sets
 * base_ for a run, and each file-name method appends a suffix to base_. With long names the suffix
 * is a language text from Lexicon plus .csv or .txt; with short names it is a dot, the type letter
 * and a number. When runs are separate, startRun must be called before each run's names; until
 * then base_ is the shared-file base.
 */
#include "palix1000/ExportNames.h"

#include "palix1000/Lexicon.h"
#include "palix1000/NumberText.h"
#include "palix1000/TranslationOptions.h"

namespace palix {
namespace {

constexpr int ShortPrefixCharacters = 4;

// The first characters of a UTF-8 name, never splitting a character.
std::string firstCharacters(const std::string& name, int count)
{
    std::size_t end = 0;
    // Each step takes one lead byte and then its continuation bytes (10xxxxxx); "Éclair" with
    // count 4 gives "Écla", five bytes.
    for (int taken = 0; end < name.size() && taken < count; ++taken) {
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    return name.substr(0, end);
}

std::string threeDigits(int number)
{
    std::string text;
    NumberText::appendInteger(text, number, 3);
    return text;
}

} // namespace

ExportNames::ExportNames(const TranslationOptions& options, bool separateRuns)
    : options_(options), separateRuns_(separateRuns)
{
    const std::string& destination = options.destination;
    const std::size_t slash = destination.rfind('/');
    // folder_ keeps its trailing slash so that names can be appended directly; with no slash it is
    // empty.
    folder_ = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    name_ = fileStem(destination);
    base_ = folder_ + name_;
}

std::string ExportNames::fileStem(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot is cut: "run.1.dat" gives "run.1", and a name without a dot stays whole.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

void ExportNames::startRun(int runNumber)
{
    if (!separateRuns_)
        base_ = folder_ + name_;
    else if (options_.longNames)
        base_ = folder_ + name_ + " " + threeDigits(runNumber);
    else
        base_ = folder_ + firstCharacters(name_, ShortPrefixCharacters) + threeDigits(runNumber);
}

std::string ExportNames::textExtension() const { return options_.isCsv() ? ".csv" : ".txt"; }

std::string ExportNames::headerFile() const
{
    if (options_.longNames)
        return base_ + std::string(Lexicon::forLanguage(options_.language).runInformationName) + textExtension();
    // Short header name, e.g. "Ware007.K00" for type letter K.
    return base_ + "." + options_.typeLetter + "00";
}

std::string ExportNames::readingsFile(int page) const
{
    if (!options_.longNames) {
        std::string name = base_ + "." + options_.typeLetter;
        // Page 3 gives ".K03" after the base, two digits wide.
        NumberText::appendInteger(name, page, 2);
        return name;
    }
    const Lexicon& texts = Lexicon::forLanguage(options_.language);
    std::string name = base_ + std::string(texts.readingsName);
    // A linesPerFile of 0 leaves the page part out of the long name.
    if (options_.linesPerFile != 0)
        name += std::string(texts.pageName) + threeDigits(page);
    return name + textExtension();
}

std::string ExportNames::runTextFile() const
{
    if (options_.longNames)
        return base_ + std::string(Lexicon::forLanguage(options_.language).runTextName) + textExtension();
    return base_ + textExtension();
}

} // namespace palix
