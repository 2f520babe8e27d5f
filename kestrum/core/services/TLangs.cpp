#include "kestrum/core/services/TLangs.h"

#include "platform/Paths.h"
#include "platform/Registry.h"
#include "strings/EnglishStrings.h"

#include <iterator>

namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Corvane\\Kestrum\\Settings");
const QString LanguageValue = QStringLiteral("Language");

// The table files of each language and the base name of its help file.
struct LanguageFiles {
    const char* startupFile; // loaded at start-up
    const char* testFile;    // test-loaded when the language is chosen; none for an unknown language
    const char* helpName;
};

constexpr LanguageFiles KnownLanguages[] = {
    {"Energy.dll", "Lexen.dll", "English"},
    {"Lexfr.dll", "Lexfr.dll", "French"},
    {"Lexde.dll", "Lexde.dll", "German"},
};
constexpr LanguageFiles OtherLanguage = {"Energy.dll", "", "English"};

const LanguageFiles& languageFiles(int index)
{
    return index >= 0 && index < int(std::size(KnownLanguages)) ? KnownLanguages[index] : OtherLanguage;
}

int languageIndexFor(QLocale::Language language)
{
    switch (language) {
    case QLocale::French:
        return 1;
    case QLocale::German:
        return 2;
    default:
        return 0;
    }
}

int storedOrSystemLanguage(QLocale::Language systemLanguage)
{
    platform::Registry registry;
    if (!registry.openKeyReadOnly(SettingsKey))
        return 0;
    // A value that is missing, or not an integer, leaves the choice to the system's language.
    return registry.readInteger(LanguageValue, languageIndexFor(systemLanguage));
}

QString programFileOf(const char* name) { return platform::programFile(QString::fromLatin1(name)); }

} // namespace

TLangs* Langs = nullptr;

QString langText(int id) { return Langs ? Langs->GetText(id) : strings::englishText(id); }

TLangs::TLangs(QLocale::Language systemLanguage)
    : languageIndex_(storedOrSystemLanguage(systemLanguage))
{
    loaded_ = library_.load(programFileOf(languageFiles(languageIndex_).startupFile));
}

TLangs::~TLangs()
{
    platform::Registry registry;
    if (registry.openKey(SettingsKey, true)) {
        registry.writeInteger(LanguageValue, languageIndex_);
        registry.closeKey(); // a failed write is ignored: the language stays as it was stored
    }
}

QString TLangs::GetText(int id) const
{
    QString text = loaded_ ? library_.text(id) : QString();
    if (text.isEmpty())
        text = strings::englishText(id);
    return text.left(MaxTextLength);
}

QString TLangs::GetLanguageName() const { return QString::fromLatin1(languageFiles(languageIndex_).helpName); }

bool TLangs::SetLanguage(int index)
{
    const char* testFile = languageFiles(index).testFile;
    int error = strings::StringTableFile::ModuleNotFound; // an unknown language has no table file at all
    if (*testFile) {
        strings::StringTableFile probe;
        if (probe.load(programFileOf(testFile))) {
            languageIndex_ = index;
            return true;
        }
        error = probe.loadError();
    }
    if (reportError_)
        reportError_(QStringLiteral("LoadLibrary Error: ") + QString::number(error));
    return false;
}
